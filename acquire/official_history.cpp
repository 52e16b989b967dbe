/*
 * Reads the operator's tab-separated Lotto history into one HistoryDraw per date and turns a draw
 * back into an archive record. Each line passes through read_line, which splits it on tabs and
 * checks the date, the wheel code and the five numbers. Consecutive lines with the same date fill
 * the same draw. Any failure throws through bad_line with the line's number, so the caller gets
 * either every line read or an exception. official_history_text unpacks a zip before the text
 * reaches the reader.
 */
#include "acquire/official_history.h"

#include <algorithm>
#include <charconv>

#include "acquire/zip_text.h"
#include "archive/archive_error.h"
#include "archive/utf8_text.h"

namespace trevanto {
namespace {

// Never returns. The message names the file, the line's number counted from 1, the reason and the
// line as foreign_text renders it with a limit of 80.
[[noreturn]] void bad_line(const std::filesystem::path& file, std::size_t number,
                           std::string_view line, const std::string& why) {
  // The server's bytes, whatever they are, as a line that can be shown.
  const std::string shown = foreign_text(line, 80);
  throw ArchiveError("Riga " + std::to_string(number) + " del file \"" + path_text(file) +
                         "\" non valida (" + why + "): \"" + shown + "\"",
                     file);
}

// Consecutive tabs yield empty fields, and read_int rejects those later. For example, "a\t\tb"
// gives three fields, the middle one empty. An empty line gives one empty field.
std::vector<std::string_view> split_tabs(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  for (;;) {
    const std::size_t tab = line.find('\t', start);
    fields.push_back(line.substr(start, tab == std::string_view::npos ? tab : tab - start));
    if (tab == std::string_view::npos)
      return fields;
    start = tab + 1;
  }
}

// The whole text must be consumed by from_chars, so a leading or trailing blank ("7 ") fails. At
// most four characters, enough for a year, keeps the value well inside int.
bool read_int(std::string_view text, int& value) {
  if (text.empty() || text.size() > 4)
    return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

}  // namespace

namespace {

// One line of the history: its date, its wheel's index and its five numbers.
struct HistoryLine {
  DrawDate date;
  std::size_t wheel = 0;
  std::array<int, kNumbersPerWheel> numbers{};
};

HistoryLine read_line(std::string_view line, std::size_t number,
                      const std::filesystem::path& file) {
  const auto fields = split_tabs(line);
  if (fields.size() != 2 + kNumbersPerWheel)
    bad_line(file, number, line, "servono data, ruota e cinque numeri separati da TAB");
  HistoryLine read;
  const std::string_view date_text = fields[0];
  DrawDate& date = read.date;
  // The date must look exactly like "2022/12/13": ten characters with slashes at 4 and 7. A form
  // like "1939/1/07" fails on its length before any number is read.
  if (date_text.size() != 10 || date_text[4] != '/' || date_text[7] != '/' ||
      !read_int(date_text.substr(0, 4), date.year) ||
      !read_int(date_text.substr(5, 2), date.month) ||
      !read_int(date_text.substr(8, 2), date.day) ||
      !is_calendar_date(date.day, date.month, date.year)) {
    bad_line(file, number, line, "data non valida, serve AAAA/MM/GG");
  }
  // The index found is the wheel's position in the archive's order, so "RN" gives 10 and an
  // unknown code runs to the end.
  while (read.wheel < kHistoryWheelCodes.size() && kHistoryWheelCodes[read.wheel] != fields[1])
    ++read.wheel;
  if (read.wheel == kHistoryWheelCodes.size())
    bad_line(file, number, line, "ruota sconosciuta");
  for (int k = 0; k < kNumbersPerWheel; ++k) {
    const std::string_view field = fields[2 + static_cast<std::size_t>(k)];
    int value = 0;
    if (!read_int(field, value) || value < 1 || value > kHighestNumber)
      bad_line(file, number, line, "numero fuori dall'intervallo 1-90");
    read.numbers[static_cast<std::size_t>(k)] = value;
  }
  // What the archive check calls damage is never stored.
  for (auto at = read.numbers.begin() + 1; at != read.numbers.end(); ++at) {
    // Each number is looked for among those before it. For 58 22 58, the third is found at the
    // start and the line is rejected.
    if (std::find(read.numbers.begin(), at, *at) != at)
      bad_line(file, number, line, "numero ripetuto nella stessa ruota");
  }
  return read;
}

}  // namespace

std::vector<HistoryDraw> read_official_history(std::string_view text,
                                               const std::filesystem::path& file) {
  if (text.starts_with("\xEF\xBB\xBF"))
    text.remove_prefix(3);  // a byte-order mark some editors add
  std::vector<HistoryDraw> draws;
  std::array<bool, kAllWheels> seen{};
  std::size_t number = 0;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos)
      end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    ++number;
    if (!line.empty() && line.back() == '\r')
      line.remove_suffix(1);
    // An empty line ends the reading only when it is the last piece of the text, as in "…\n\n". An
    // empty line in the middle reaches read_line and fails on its field count.
    if (line.empty() && start >= text.size())
      break;  // the line end of the last line
    const HistoryLine read = read_line(line, number, file);
    const DateKey key = date_key(read.date);
    // A later date opens a new draw and clears seen, and an equal date adds a wheel to the current
    // draw. Lines "2022/12/13 BA" then "2022/12/13 CA" thus fill one draw.
    if (draws.empty() || key > draws.back().key) {
      draws.push_back(HistoryDraw{read.date, key, {}});
      seen = {};
    } else if (key < draws.back().key) {
      bad_line(file, number, line, "data fuori ordine");
    }
    // seen is cleared only when a new date opens, so each wheel may appear once per date.
    if (seen[read.wheel])
      bad_line(file, number, line, "ruota ripetuta nella stessa data");
    seen[read.wheel] = true;
    draws.back().wheels[read.wheel] = read.numbers;
  }
  // An empty file (what a cut can leave of a copy) is no history, not one of no draws.
  if (draws.empty())
    throw ArchiveError("Il file \"" + path_text(file) + "\" non contiene estrazioni del Lotto",
                       file);
  return draws;
}

std::string official_history_text(std::string bytes, const std::filesystem::path& file) {
  if (looks_like_zip(bytes))
    return read_single_file_from_zip(bytes, file);
  return bytes;
}

// The archive's date text is followed by two digits for each number of the first `wheels` wheels.
// With 10 wheels, NAZIONALE is left out and 50 two-digit pieces follow the date.
std::string history_record(const HistoryDraw& draw, int wheels) {
  std::string record = archive_date_text(draw.date);
  for (int w = 0; w < wheels; ++w) {
    for (const int number : draw.wheels[static_cast<std::size_t>(w)])
      record += two_digits(number);
  }
  return record;
}

}  // namespace trevanto
