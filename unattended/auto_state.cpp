#include "unattended/auto_state.h"

#include <charconv>
#include <deque>
#include <sstream>

#include "archive/archive_error.h"
#include "archive/checksum.h"
#include "archive/durable_file.h"

namespace trevanto {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kFirstLine = "TREVANTO-AUTO 1";
constexpr std::size_t kLargestStateFile = 64 * 1024;
constexpr std::size_t kLargestLog = 256 * 1024;

std::string seconds_text(Moment moment) {
  return std::to_string(moment.time_since_epoch().count());
}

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
  if (name == "esito")
    state.last_outcome = value;
  else if (name == "non-prima-di")
    return moment(state.not_before);
  else if (name == "errori-dal")
    return moment(state.failing_since);
  else if (name == "ultimo-errore")
    state.last_failure = value;
  else if (name == "errori-detti")
    state.failure_said = value == "1";
  else if (name == "indirizzo-detto")
    state.address_said = value == "1";
  else if (name == "detto")
    state.said.insert(value);
  else
    return false;
  return true;
}

}  // namespace

std::string format_auto_state(const AutoState& state, const fs::path& folder) {
  std::string text(kFirstLine);
  text += "\ncartella " + path_text(folder) + "\n";
  auto line = [&text](std::string_view name, const std::string& value) {
    text += std::string(name) + ' ' + value + '\n';
  };
  if (state.last_run)
    line("ultima-esecuzione", seconds_text(*state.last_run));
  if (!state.last_outcome.empty())
    line("esito", state.last_outcome);
  if (state.not_before)
    line("non-prima-di", seconds_text(*state.not_before));
  if (state.failing_since)
    line("errori-dal", seconds_text(*state.failing_since));
  if (!state.last_failure.empty())
    line("ultimo-errore", state.last_failure);
  line("errori-detti", state.failure_said ? "1" : "0");
  line("indirizzo-detto", state.address_said ? "1" : "0");
  for (const std::string& said : state.said)
    line("detto", said);
  text += "fine " + std::to_string(checksum(text)) + "\n";
  return text;
}

std::optional<AutoState> parse_auto_state(std::string_view text, const fs::path& folder) {
  const std::size_t last = text.rfind("fine ");
  if (last == std::string_view::npos || text.back() != '\n' ||
      text.substr(last + 5, text.size() - last - 6) !=
          std::to_string(checksum(text.substr(0, last))))
    return std::nullopt;  // cut short, zeros, or altered
  std::istringstream lines{std::string(text.substr(0, last))};
  std::string line;
  if (!std::getline(lines, line) || line != kFirstLine || !std::getline(lines, line) ||
      line != "cartella " + path_text(folder))
    return std::nullopt;  // another program's, or another folder's
  AutoState state;
  while (std::getline(lines, line)) {
    const std::size_t space = line.find(' ');
    if (space == std::string::npos ||
        !read_line(line.substr(0, space), line.substr(space + 1), state))
      return std::nullopt;
  }
  return state;
}

fs::path auto_state_file(const fs::path& state_folder, const fs::path& archive_folder) {
  // One file per archive folder, named by its path: the folder's own name may repeat.
  char name[40];
  std::snprintf(name, sizeof name, "auto-%016llx.stato",
                static_cast<unsigned long long>(checksum(path_text(fs::absolute(archive_folder)))));
  return state_folder / name;
}

AutoState read_auto_state(const fs::path& state_folder, const fs::path& archive_folder,
                          std::vector<std::string>& log) {
  const fs::path file = auto_state_file(state_folder, archive_folder);
  std::error_code error;
  if (!fs::exists(file, error))
    return {};
  std::optional<AutoState> state;
  try {
    state =
        parse_auto_state(read_small_file(file, kLargestStateFile), fs::absolute(archive_folder));
  } catch (const ArchiveError&) {
  }
  if (state)
    return *state;
  fs::path aside = file;
  aside += ".scartato";
  fs::rename(file, aside, error);
  log.push_back("stato illeggibile o di un'altra cartella, messo da parte in \"" +
                path_text(aside) + "\": si riparte da capo");
  return {};
}

void write_auto_state(const fs::path& state_folder, const fs::path& archive_folder,
                      const AutoState& state) {
  std::error_code error;
  fs::create_directories(state_folder, error);
  const fs::path file = auto_state_file(state_folder, archive_folder);
  replace_file(file, own_temporary(state_folder, path_text(file.filename())),
               format_auto_state(state, fs::absolute(archive_folder)));
}

void append_auto_log(const fs::path& state_folder, const fs::path& archive_folder, Moment now,
                     const std::vector<std::string>& lines) {
  if (lines.empty() || state_folder.empty())
    return;
  try {
    std::error_code error;
    fs::create_directories(state_folder, error);
    const fs::path log = state_folder / kAutoLogName;
    std::deque<std::string> kept;
    if (fs::exists(log, error)) {
      std::istringstream old(read_small_file(log, kLargestLog));
      for (std::string line; std::getline(old, line);)
        kept.push_back(line);
    }
    const std::string prefix = rome_time_text(now) + " [" + path_text(archive_folder) + "] ";
    for (const std::string& line : lines)
      kept.push_back(prefix + line);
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

}  // namespace trevanto
