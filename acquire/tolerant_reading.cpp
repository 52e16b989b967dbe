#include "acquire/tolerant_reading.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <map>
#include <set>
#include <tuple>

#include "acquire/results_text.h"
#include "archive/record_format.h"

namespace trevanto {
namespace {

// How far before a draw its date may stand, and how far apart the wheels of one draw.
constexpr std::size_t kDateWindow = 300;
constexpr std::size_t kWheelGap = 600;
// How far after the six numbers the Jolly and SuperStar labels are looked for.
constexpr std::size_t kLabelTokens = 16;
constexpr std::size_t kLabelBytes = 200;
// How much of a date's line before it is read for parentheses and announcing words.
constexpr std::size_t kLineContext = 200;

// A run of letters (a word) or of digits (a number) of the text. Kept small: a text of
// 16 MiB may hold millions of them. Its letters in capitals are read from the
// reader's upper-case copy of the text.
struct Token {
  std::uint32_t begin = 0;
  std::uint32_t end = 0;
  int value = 0;
  bool number = false;
  std::size_t size() const { return end - begin; }
};

// The code point at `pos` and its length in bytes; a stray byte stands for itself.
std::pair<char32_t, std::size_t> decode(std::string_view text, std::size_t pos) {
  const auto byte = static_cast<unsigned char>(text[pos]);
  std::size_t length = byte < 0x80 ? 1 : byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
  if (pos + length > text.size())
    length = 1;
  char32_t point = length == 1 ? byte : byte & (0x3F >> (length - 1));
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[pos + i]);
    if ((next & 0xC0) != 0x80)
      return {byte, 1};
    point = (point << 6) | (next & 0x3F);
  }
  return {point, length};
}

bool is_letter(char32_t c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
         (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7);
}

// Calls `take(begin, end, all_digits)` for every token of the text, in order.
template <typename Take>
void for_each_token(std::string_view text, Take take) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    auto [point, length] = decode(text, pos);
    const bool digit = point >= '0' && point <= '9';
    if (!digit && !is_letter(point)) {
      pos += length;
      continue;
    }
    const std::size_t begin = pos;
    bool all_digits = true;
    while (pos < text.size()) {
      std::tie(point, length) = decode(text, pos);
      const bool d = point >= '0' && point <= '9';
      if (!d && !is_letter(point))
        break;
      all_digits = all_digits && d;
      pos += length;
    }
    take(begin, pos, all_digits);
  }
}

std::vector<Token> tokenize(std::string_view text) {
  // Counted first, so the list is allocated once at its exact size.
  std::size_t count = 0;
  for_each_token(text, [&](std::size_t, std::size_t, bool) { ++count; });
  std::vector<Token> tokens;
  tokens.reserve(count);
  for_each_token(text, [&](std::size_t begin, std::size_t end, bool all_digits) {
    Token token{static_cast<std::uint32_t>(begin), static_cast<std::uint32_t>(end), 0, all_digits};
    if (all_digits)
      token.value = digits_value(text.substr(begin, end - begin));
    tokens.push_back(token);
  });
  return tokens;
}

std::string ascii_upper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z')
      c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

// Separators between tokens. Blanks are spaces, tabs and no-break spaces.
bool has_line_break(std::string_view separator) {
  return separator.find_first_of("\r\n") != std::string_view::npos;
}

std::string_view trim_blanks(std::string_view text) {
  auto blank_at_front = [&] {
    if (text.empty())
      return std::size_t{0};
    if (text.front() == ' ' || text.front() == '\t')
      return std::size_t{1};
    return text.substr(0, 2) == "\xC2\xA0" ? std::size_t{2} : std::size_t{0};
  };
  auto blank_at_back = [&] {
    if (text.empty())
      return std::size_t{0};
    if (text.back() == ' ' || text.back() == '\t')
      return std::size_t{1};
    return text.size() >= 2 && text.substr(text.size() - 2) == "\xC2\xA0" ? std::size_t{2}
                                                                          : std::size_t{0};
  };
  for (std::size_t n; (n = blank_at_front()) > 0;)
    text.remove_prefix(n);
  for (std::size_t n; (n = blank_at_back()) > 0;)
    text.remove_suffix(n);
  return text;
}

bool is_dash(std::string_view text) {
  return text == "-" || text == "\xE2\x80\x93" || text == "\xE2\x80\x94";
}

bool blanks_only(std::string_view separator) {
  return !separator.empty() && !has_line_break(separator) && trim_blanks(separator).empty();
}

// Between two of the six SuperEnalotto numbers.
bool joins_six_numbers(std::string_view separator) {
  if (separator.empty() || has_line_break(separator))
    return false;
  const std::string_view core = trim_blanks(separator);
  return core.empty() || is_dash(core) || core == "," || core == ";";
}

// Between a label (Jolly, SuperStar) and its number.
bool joins_label(std::string_view separator) {
  if (has_line_break(separator))
    return false;
  const std::string_view core = trim_blanks(separator);
  return core.empty() || core == ":" || is_dash(core);
}

// A date of the text with what is known about it.
struct FoundDate {
  DrawDate date;
  std::size_t begin = 0;
  std::size_t end = 0;
  bool excluded = false;  // announced as another date than a draw's own
  bool doubtful = false;  // a weekday before it that does not match
};

constexpr std::array<std::string_view, 12> kMonthNames = {
    "GENNAIO", "FEBBRAIO", "MARZO",     "APRILE",  "MAGGIO",   "GIUGNO",
    "LUGLIO",  "AGOSTO",   "SETTEMBRE", "OTTOBRE", "NOVEMBRE", "DICEMBRE"};

// Weekdays from Sunday, by the letters before the accent ("GIOVED" of "GIOVEDÌ").
constexpr std::array<std::string_view, 7> kWeekdays = {"DOMENICA", "LUNED",  "MARTED", "MERCOLED",
                                                       "GIOVED",   "VENERD", "SABATO"};

class TextReader {
 public:
  explicit TextReader(std::string_view text)
      : text_(text), upper_(ascii_upper(text)), tokens_(tokenize(text)) {
    find_dates();
  }

  // The token's letters in capitals (ASCII letters only; others as they are).
  std::string_view upper(std::size_t i) const { return upper_of(tokens_[i]); }
  std::string_view upper_of(const Token& token) const {
    return std::string_view(upper_).substr(token.begin, token.size());
  }

  std::string_view separator(std::size_t left, std::size_t right) const {
    return text_.substr(tokens_[left].end, tokens_[right].begin - tokens_[left].end);
  }

  const std::vector<Token>& tokens() const { return tokens_; }

  // The date that clearly belongs to a draw starting at `begin`, the previous draw
  // ending at `floor`; nothing when none or several could.
  std::optional<DrawDate> date_before(std::size_t begin, std::size_t floor) const {
    const std::size_t start = std::max(floor, begin > kDateWindow ? begin - kDateWindow : 0);
    std::optional<DrawDate> found;
    // The dates stand in text order: only those of the window are looked at.
    auto first =
        std::lower_bound(dates_.begin(), dates_.end(), start,
                         [](const FoundDate& date, std::size_t at) { return date.begin < at; });
    for (auto it = first; it != dates_.end() && it->begin < begin; ++it) {
      const FoundDate& date = *it;
      if (date.end > begin || date.excluded)
        continue;
      if (date.doubtful || (found && !(*found == date.date)))
        return std::nullopt;
      found = date.date;
    }
    return found;
  }

 private:
  void find_dates() {
    for (std::size_t i = 0; i + 2 < tokens_.size(); ++i) {
      const Token& day = tokens_[i];
      const Token& middle = tokens_[i + 1];
      const Token& year = tokens_[i + 2];
      if (!day.number || day.size() > 2 || !year.number || year.size() != 4)
        continue;
      const std::string_view first = separator(i, i + 1);
      const std::string_view second = separator(i + 1, i + 2);
      int month = 0;
      if (middle.number && middle.size() <= 2 && first == second &&
          (first == "/" || first == "-")) {
        month = middle.value;
      } else if (!middle.number && blanks_only(first) && blanks_only(second)) {
        const auto name = std::find(kMonthNames.begin(), kMonthNames.end(), upper_of(middle));
        if (name != kMonthNames.end())
          month = static_cast<int>(name - kMonthNames.begin()) + 1;
      }
      const auto date = read_date_token(std::to_string(day.value) + "/" + std::to_string(month) +
                                        "/" + std::to_string(year.value));
      if (month == 0 || !date)
        continue;
      FoundDate found{*date, day.begin, year.end};
      found.excluded = announced_otherwise(day.begin);
      found.doubtful = i > 0 && wrong_weekday(tokens_[i - 1], upper(i - 1), separator(i - 1, i), *date);
      dates_.push_back(found);
    }
  }

  // In parentheses on its line (a link, a related article), or after words that make
  // it a publication date or another draw's date.
  bool announced_otherwise(std::size_t begin) const {
    // Only the last stretch of its line counts: a long line is not searched back whole.
    const std::size_t from = begin > kLineContext ? begin - kLineContext : 0;
    const std::size_t line = text_.substr(from, begin - from).rfind('\n');
    const std::size_t line_start = line == std::string_view::npos ? from : from + line + 1;
    const std::string_view before = text_.substr(line_start, begin - line_start);
    if (std::count(before.begin(), before.end(), '(') >
        std::count(before.begin(), before.end(), ')')) {
      return true;
    }
    std::string upper(before.substr(before.size() > 60 ? before.size() - 60 : 0));
    for (char& c : upper) {
      if (c >= 'a' && c <= 'z')
        c = static_cast<char>(c - 'a' + 'A');
    }
    for (std::string_view word : {"PROSSIM", "SCORS", "PRECEDENT", "PUBBLICAT", "AGGIORNAT"}) {
      if (upper.find(word) != std::string::npos)
        return true;
    }
    return false;
  }

  static bool wrong_weekday(const Token& word, std::string_view upper, std::string_view separator,
                            const DrawDate& date) {
    if (word.number || has_line_break(separator))
      return false;
    for (std::size_t d = 0; d < kWeekdays.size(); ++d) {
      if (!upper.starts_with(kWeekdays[d]) || upper.size() > kWeekdays[d].size() + 2) {
        continue;
      }
      using namespace std::chrono;
      const weekday actual{sys_days{year{date.year} / month{static_cast<unsigned>(date.month)} /
                                    day{static_cast<unsigned>(date.day)}}};
      return actual.c_encoding() != d;
    }
    return false;
  }

  std::string_view text_;
  std::string upper_;
  std::vector<Token> tokens_;
  std::vector<FoundDate> dates_;
};

bool distinct_draw_numbers(const std::vector<int>& numbers) {
  std::set<int> seen;
  for (int n : numbers) {
    if (n < 1 || n > kHighestNumber || !seen.insert(n).second)
      return false;
  }
  return true;
}

// ---- Lotto ---------------------------------------------------------------------

struct WheelFound {
  int wheel = 0;
  std::vector<int> numbers;
  std::size_t begin = 0;
  std::size_t end = 0;
};

std::vector<WheelFound> find_wheels(const TextReader& reader) {
  const auto& tokens = reader.tokens();
  std::vector<WheelFound> wheels;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const auto name = std::find(kWheelNames.begin(), kWheelNames.end(), reader.upper(i));
    if (tokens[i].number || name == kWheelNames.end())
      continue;
    if (i + kNumbersPerWheel >= tokens.size())
      continue;
    WheelFound found{static_cast<int>(name - kWheelNames.begin()), {}, tokens[i].begin, 0};
    for (std::size_t k = 1; k <= kNumbersPerWheel; ++k) {
      if (!tokens[i + k].number)
        break;
      found.numbers.push_back(tokens[i + k].value);
    }
    if (found.numbers.size() != kNumbersPerWheel)
      continue;
    const std::size_t last = i + kNumbersPerWheel;
    // Exactly five: a sixth number on the same line makes the row something else.
    if (last + 1 < tokens.size() && tokens[last + 1].number &&
        !has_line_break(reader.separator(last, last + 1))) {
      continue;
    }
    if (!distinct_draw_numbers(found.numbers))
      continue;
    found.end = tokens[last].end;
    wheels.push_back(std::move(found));
    i = last;
  }
  return wheels;
}

}  // namespace

std::vector<ProposedDraw> read_lotto_tolerantly(std::string_view text, int wheels) {
  const TextReader reader(text);
  const std::vector<WheelFound> found = find_wheels(reader);
  std::vector<ProposedDraw> draws;
  std::size_t previous_end = 0;

  std::map<int, const WheelFound*> group;
  auto close_group = [&] {
    if (group.empty())
      return;
    const bool complete =
        std::all_of(kWheelNames.begin(), kWheelNames.begin() + wheels, [&](const auto& name) {
          const int w = static_cast<int>(&name - kWheelNames.data());
          return group.count(w) > 0;
        });
    std::size_t begin = text.size();
    std::size_t end = 0;
    for (const auto& [wheel, wheel_found] : group) {
      begin = std::min(begin, wheel_found->begin);
      end = std::max(end, wheel_found->end);
    }
    if (complete) {
      ProposedDraw draw;
      draw.date = reader.date_before(begin, previous_end);
      for (int w = 0; w < wheels; ++w) {
        for (int n : group[w]->numbers)
          draw.numbers.push_back(two_digits(n));
      }
      draws.push_back(std::move(draw));
    }
    previous_end = end;
    group.clear();
  };

  const WheelFound* last = nullptr;
  for (const WheelFound& wheel : found) {
    if (group.count(wheel.wheel) > 0 || (last && wheel.begin - last->end > kWheelGap))
      close_group();
    group[wheel.wheel] = &wheel;
    last = &wheel;
  }
  close_group();
  return draws;
}

// ---- SuperEnalotto ---------------------------------------------------------------

namespace {

constexpr int kSixNumbers = 6;

// The indexes of six numbers starting at token `i`, or nothing.
std::optional<std::vector<std::size_t>> six_numbers_at(const TextReader& reader, std::size_t i) {
  const auto& tokens = reader.tokens();
  if (!tokens[i].number)
    return std::nullopt;
  if (i > 0 && tokens[i - 1].number && joins_six_numbers(reader.separator(i - 1, i))) {
    return std::nullopt;  // inside a longer run of numbers
  }
  std::vector<std::size_t> six{i};
  std::size_t j = i;
  while (six.size() < kSixNumbers) {
    const std::size_t next = j + 1;
    if (next >= tokens.size())
      return std::nullopt;
    if (tokens[next].number && joins_six_numbers(reader.separator(j, next))) {
      six.push_back(next);
      j = next;
    } else if (six.size() == kSixNumbers - 1 && reader.upper(next) == "E" &&
               next + 1 < tokens.size() && tokens[next + 1].number &&
               blanks_only(reader.separator(j, next)) &&
               blanks_only(reader.separator(next, next + 1))) {
      six.push_back(next + 1);  // "... 73 e 79"
      j = next + 1;
    } else {
      return std::nullopt;
    }
  }
  if (j + 1 < tokens.size() && tokens[j + 1].number &&
      joins_six_numbers(reader.separator(j, j + 1))) {
    return std::nullopt;  // more than six
  }
  return six;
}

}  // namespace

std::vector<ProposedDraw> read_super_enalotto_tolerantly(std::string_view text) {
  const TextReader reader(text);
  const auto& tokens = reader.tokens();
  std::vector<ProposedDraw> draws;
  std::size_t previous_end = 0;

  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const auto six = six_numbers_at(reader, i);
    if (!six)
      continue;
    std::vector<int> numbers;
    for (std::size_t index : *six)
      numbers.push_back(tokens[index].value);
    if (!distinct_draw_numbers(numbers))
      continue;

    // The two labels, each with its number, shortly after the six.
    const std::size_t after = six->back();
    std::optional<int> jolly;
    std::optional<int> superstar;
    std::size_t last_used = after;
    for (std::size_t k = after + 1; k < tokens.size() && k <= after + kLabelTokens &&
                                    tokens[k].begin - tokens[after].end <= kLabelBytes;
         ++k) {
      if (tokens[k].number && six_numbers_at(reader, k))
        break;  // the next draw
      std::size_t label_end = k;
      bool is_jolly = reader.upper(k) == "JOLLY";
      bool is_superstar = reader.upper(k) == "SUPERSTAR";
      if (reader.upper(k) == "SUPER" && k + 1 < tokens.size() && reader.upper(k + 1) == "STAR" &&
          blanks_only(reader.separator(k, k + 1))) {
        is_superstar = true;
        label_end = k + 1;
      }
      if (!is_jolly && !is_superstar)
        continue;
      const std::size_t value = label_end + 1;
      if (value >= tokens.size() || !tokens[value].number ||
          !joins_label(reader.separator(label_end, value))) {
        continue;
      }
      std::optional<int>& slot = is_jolly ? jolly : superstar;
      if (!slot) {
        slot = tokens[value].value;
        last_used = std::max(last_used, value);
      }
      k = value;
    }
    if (!jolly || !superstar)
      continue;
    if (*jolly < 1 || *jolly > kHighestNumber || *superstar < 1 || *superstar > kHighestNumber ||
        std::find(numbers.begin(), numbers.end(), *jolly) != numbers.end()) {
      continue;
    }

    ProposedDraw draw;
    draw.date = reader.date_before(tokens[i].begin, previous_end);
    for (int n : numbers)
      draw.numbers.push_back(two_digits(n));
    draw.numbers.push_back(two_digits(*jolly));
    draw.numbers.push_back(two_digits(*superstar));
    draws.push_back(std::move(draw));
    previous_end = tokens[last_used].end;
    i = last_used;
  }
  return draws;
}

}  // namespace trevanto
