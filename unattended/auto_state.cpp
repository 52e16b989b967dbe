/*
 * Keeps the state of each archive folder's unattended runs as a checksummed text of "name value"
 * lines, plus one shared log trimmed to its newest lines. A folder is first reduced to its key by
 * state_folder_key; folder_id hashes that key, and the hex id names both the state file and the
 * folder's schedule. format_auto_state writes a header, the folder line and the fields, then seals
 * them with a checksum. parse_auto_state checks the seal, header and folder and rejects any
 * unknown line; read_auto_state sets a rejected file aside rather than failing.
 */
#include "unattended/auto_state.h"

#include <charconv>
#include <chrono>
#include <deque>
#include <fstream>
#include <sstream>

#include "acquire/draw_days.h"
#include "archive/archive_error.h"
#include "archive/checked_text.h"
#include "archive/checksum.h"
#include "archive/durable_file.h"
#include "archive/utf8_text.h"

namespace trevanto {
namespace {

namespace fs = std::filesystem;

// The header written; kFirstLineBefore is also accepted when parsing, and the next write replaces
// it with this one.
constexpr std::string_view kFirstLine = "TREVANTO-AUTO 2";
// The state as the first unattended runs wrote it: read, written anew as the second.
constexpr std::string_view kFirstLineBefore = "TREVANTO-AUTO 1";
// The largest state file read_small_file is asked to read; an ArchiveError from reading makes the
// file count as damaged.
constexpr std::size_t kLargestStateFile = 64 * 1024;
// A log larger than this (another program's, or one grown by hand) is read from its end.
constexpr std::size_t kLogTail = 64 * 1024;
// A temporary file older than this is no run's any more: the longest run is minutes.
constexpr std::chrono::hours kStaleTemporary{6};
// The days between two dates of the history, in short: "0" + days, up to "~"; a
// longer pause (the war years) is "!" and the days in figures, then ".".
constexpr char kFirstDelta = '0';
// Deltas from 0 to 78 days fit one character, from '0' up to '~'.
constexpr int kLargestDelta = '~' - '0';

std::string seconds_text(Moment moment) {
  return std::to_string(moment.time_since_epoch().count());
}

// The whole text must be a number: "12x" or "" gives nothing, which makes read_line reject the
// line and with it the file.
std::optional<Moment> moment_of(std::string_view text) {
  long long seconds = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
  if (error != std::errc() || end != text.data() + text.size())
    return std::nullopt;
  return Moment{std::chrono::seconds{seconds}};
}

// Reads one "name value" line into the state; false when it is not one of its lines.
bool read_line(const std::string& name, const std::string& value, AutoState& state) {
  auto moment = [&](std::optional<Moment>& into) {
    into = moment_of(value);
    return into.has_value();
  };
  if (name == "ultima-esecuzione")
    return moment(state.last_run);
  if (name == "ultimo-successo")
    return moment(state.last_success);
  if (name == "ultimo-errore-il")
    return moment(state.last_failure_at);
  if (name == "non-prima-di")
    return moment(state.not_before);
  if (name == "attesa-dal")
    return moment(state.waited_from);
  if (name == "errori-dal")
    return moment(state.failing_since);
  if (name == "esito")
    state.last_outcome = value;
  else if (name == "ultimo-errore")
    state.last_failure = value;
  else if (name == "errori-detti")
    state.failure_said = value == "1";
  else if (name == "indirizzo-detto")
    state.address_said = value == "1";
  else if (name == "detto")
    state.said.insert(value);
  else if (name == "copia-somma")
    state.copy_checksum = value;
  else if (name == "copia-date")
    state.copy_dates = value;
  else if (name == "detto-fino") {
    // The value is "game key": the text before the first space names the game, and the number
    // after it becomes its date key.
    const std::size_t space = value.find(' ');
    DateKey key = 0;
    if (space == std::string::npos ||
        std::from_chars(value.data() + space + 1, value.data() + value.size(), key).ec !=
            std::errc())
      return false;
    state.said_up_to[value.substr(0, space)] = key;
  } else {
    return false;
  }
  return true;
}

// Matches name.<16 hex>.tmp: the '.' sits 21 characters from the end, 16 hex digits follow, then
// ".tmp". The length of at least 22 leaves one character of name. Only files last written over six
// hours ago count, and an unreadable time keeps the file.
bool is_stale_temporary(const fs::directory_entry& entry) {
  const std::string name = entry.path().filename().string();
  // "<name>.<16 hex digits>.tmp", as own_temporary() names them.
  if (name.size() < 22 || !name.ends_with(".tmp") || name[name.size() - 21] != '.')
    return false;
  for (std::size_t i = name.size() - 20; i < name.size() - 4; ++i) {
    if (!std::isxdigit(static_cast<unsigned char>(name[i])))
      return false;
  }
  std::error_code error;
  const auto written = entry.last_write_time(error);
  return !error && fs::file_time_type::clock::now() - written > kStaleTemporary;
}

// The last lines of the log, reading at most its last kLogTail bytes.
std::deque<std::string> log_tail(const fs::path& log) {
  // Opened at the end to learn the size. Reading starts kLogTail bytes before the end, or at the
  // start for a smaller log; an unopenable log gives no lines.
  std::deque<std::string> kept;
  std::ifstream in(log, std::ios::binary | std::ios::ate);
  if (!in)
    return kept;
  const std::streamoff size = in.tellg();
  const std::streamoff from = size > static_cast<std::streamoff>(kLogTail)
                                  ? size - static_cast<std::streamoff>(kLogTail)
                                  : 0;
  in.seekg(from);
  std::string line;
  if (from > 0)
    std::getline(in, line);  // a line cut by where the reading starts
  while (std::getline(in, line))
    kept.push_back(line);
  return kept;
}

}  // namespace

// Deltas start from kEarliestDateKey's day. Dates 3 and 5 days after it give "32"; a delta of 100,
// or a negative one of -2, gives "!100." or "!-2.". One character is reserved per key.
std::string short_dates(const std::vector<DateKey>& keys) {
  std::string text;
  text.reserve(keys.size());
  int previous = day_number(date_of_key(kEarliestDateKey));
  for (const DateKey key : keys) {
    const int day = day_number(date_of_key(key));
    const int delta = day - previous;
    if (delta >= 0 && delta <= kLargestDelta)
      text += static_cast<char>(kFirstDelta + delta);
    else
      text += "!" + std::to_string(delta) + ".";
    previous = day;
  }
  return text;
}

// Any other character, or a '!' without a '.' or a number, makes the whole text unreadable, and
// empty is returned.
std::vector<DateKey> dates_of_short(std::string_view text) {
  std::vector<DateKey> keys;
  int day = day_number(date_of_key(kEarliestDateKey));
  for (std::size_t at = 0; at < text.size(); ++at) {
    int delta = 0;
    if (text[at] == '!') {
      const std::size_t end = text.find('.', at);
      if (end == std::string_view::npos ||
          std::from_chars(text.data() + at + 1, text.data() + end, delta).ec != std::errc())
        return {};
      at = end;
    } else if (text[at] >= kFirstDelta && text[at] <= '~') {
      delta = text[at] - kFirstDelta;
    } else {
      return {};
    }
    day += delta;
    keys.push_back(date_key(date_of_day(day)));
  }
  return keys;
}

// The folder line lets parse_auto_state refuse a file that belongs to another folder. Both flags
// are always written; empty texts and absent moments are left out.
std::string format_auto_state(const AutoState& state, const fs::path& folder) {
  std::string text(kFirstLine);
  text += "\ncartella " + path_text(folder) + "\n";
  auto line = [&text](std::string_view name, const std::string& value) {
    text += std::string(name) + ' ' + value + '\n';
  };
  auto moment = [&](std::string_view name, const std::optional<Moment>& value) {
    if (value)
      line(name, seconds_text(*value));
  };
  moment("ultima-esecuzione", state.last_run);
  moment("ultimo-successo", state.last_success);
  moment("ultimo-errore-il", state.last_failure_at);
  moment("non-prima-di", state.not_before);
  moment("attesa-dal", state.waited_from);
  moment("errori-dal", state.failing_since);
  // Texts of one line: whatever a server said cannot add lines of its own.
  if (!state.last_outcome.empty())
    line("esito", foreign_text(state.last_outcome));
  if (!state.last_failure.empty())
    line("ultimo-errore", foreign_text(state.last_failure));
  line("errori-detti", state.failure_said ? "1" : "0");
  line("indirizzo-detto", state.address_said ? "1" : "0");
  for (const auto& [game, key] : state.said_up_to)
    line("detto-fino", game + " " + std::to_string(key));
  for (const std::string& said : state.said)
    line("detto", foreign_text(said));
  if (!state.copy_checksum.empty())
    line("copia-somma", state.copy_checksum);
  if (!state.copy_dates.empty())
    line("copia-date", state.copy_dates);
  // closed_with_checksum seals the text, and checked_body in parse_auto_state is its counterpart.
  return closed_with_checksum(std::move(text));
}

// Every line after the folder line must be known to read_line; one bad line discards the whole
// state.
std::optional<AutoState> parse_auto_state(std::string_view text, const fs::path& folder) {
  const std::optional<std::string_view> body = checked_body(text);
  if (!body)
    return std::nullopt;  // cut short, zeros, or altered
  std::istringstream lines{std::string(*body)};
  std::string line;
  if (!std::getline(lines, line) || (line != kFirstLine && line != kFirstLineBefore) ||
      !std::getline(lines, line) || line != "cartella " + path_text(folder))
    return std::nullopt;  // another program's, an older one's, or another folder's
  AutoState state;
  while (std::getline(lines, line)) {
    const std::size_t space = line.find(' ');
    if (space == std::string::npos ||
        !read_line(line.substr(0, space), line.substr(space + 1), state))
      return std::nullopt;
  }
  return state;
}

// weakly_canonical resolves the existing part of the path. On error the absolute path is
// normalized lexically instead, so "./DIR/" still becomes an absolute path ending in "DIR".
fs::path state_folder_key(const fs::path& archive_folder) {
  std::error_code error;
  fs::path key = fs::weakly_canonical(fs::absolute(archive_folder, error), error);
  if (error)
    key = fs::absolute(archive_folder, error).lexically_normal();
  // "DIR/" is "DIR".
  if (key.has_relative_path() && key.filename().empty())
    key = key.parent_path();
  return key;
}

// The 64-bit checksum becomes sixteen zero-padded hex digits; the buffer leaves room for the
// terminator.
std::string folder_id(const fs::path& archive_folder) {
  char id[24];
  std::snprintf(
      id, sizeof id, "%016llx",
      static_cast<unsigned long long>(checksum(path_text(state_folder_key(archive_folder)))));
  return id;
}

fs::path auto_state_file(const fs::path& state_folder, const fs::path& archive_folder) {
  // One file per archive folder, named by its path: the folder's own name may repeat.
  return state_folder / ("auto-" + folder_id(archive_folder) + ".stato");
}

// A missing file gives a fresh state that is not marked lost. A file that fails to parse is
// renamed aside, a failing rename is ignored, and lost is set.
ReadState read_auto_state(const fs::path& state_folder, const fs::path& archive_folder,
                          std::vector<std::string>& log) {
  ReadState read;
  const fs::path file = auto_state_file(state_folder, archive_folder);
  std::error_code error;
  if (!fs::exists(file, error))
    return read;
  std::optional<AutoState> state;
  try {
    state = parse_auto_state(read_small_file(file, kLargestStateFile),
                             state_folder_key(archive_folder));
  } catch (const ArchiveError&) {
  }
  if (state) {
    read.state = *state;
    return read;
  }
  fs::path aside = file;
  aside += ".scartato";
  fs::rename(file, aside, error);
  log.push_back("stato illeggibile o di un'altra cartella, messo da parte in \"" +
                path_text(aside) + "\": si riparte da capo");
  read.lost = true;
  return read;
}

void write_auto_state(const fs::path& state_folder, const fs::path& archive_folder,
                      const AutoState& state) {
  // Creating the folder may fail silently; replace_file then reports the failure by throwing.
  std::error_code error;
  fs::create_directories(state_folder, error);
  const fs::path file = auto_state_file(state_folder, archive_folder);
  replace_file(file, own_temporary(state_folder, path_text(file.filename())),
               format_auto_state(state, state_folder_key(archive_folder)));
}

// Nothing is written when there are no lines or no state folder. Only the newest kAutoLogLines are
// kept: a 200-line log plus 3 new lines drops the 3 oldest.
void append_auto_log(const fs::path& state_folder, const fs::path& archive_folder, Moment now,
                     const std::vector<std::string>& lines) {
  if (lines.empty() || state_folder.empty())
    return;
  try {
    std::error_code error;
    fs::create_directories(state_folder, error);
    const fs::path log = state_folder / kAutoLogName;
    std::deque<std::string> kept = log_tail(log);
    const std::string prefix =
        rome_log_time_text(now) + " [" + foreign_text(path_text(archive_folder)) + "] ";
    for (const std::string& line : lines)
      kept.push_back(prefix + foreign_text(line));
    while (kept.size() > kAutoLogLines)
      kept.pop_front();
    std::string text;
    for (const std::string& line : kept)
      text += line + "\n";
    replace_file(log, own_temporary(state_folder, kAutoLogName), text, Flush::kNone);
  } catch (const std::exception&) {
    // A log that cannot be written changes nothing of the run.
  }
}

// Iteration stops at the first error, and a file that cannot be removed is simply left.
void remove_stale_temporaries(const fs::path& folder) {
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    if (it->is_regular_file(error) && is_stale_temporary(*it)) {
      std::error_code ignored;
      fs::remove(it->path(), ignored);
    }
  }
}

}  // namespace trevanto
