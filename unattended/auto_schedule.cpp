#include "unattended/auto_schedule.h"

#include <sstream>

#include "archive/archive_error.h"
#include "archive/durable_file.h"
#include "unattended/auto_state.h"
#include "import/history_download.h"
#include "platform/settings_files.h"
#include "platform/this_program.h"

namespace trevanto {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kLargestRecord = 16 * 1024;

#ifdef _WIN32
constexpr const char* kWindowProgram = "trevanto.exe";
constexpr const char* kUnattendedProgram = kWindowProgram;
#else
constexpr const char* kWindowProgram = "trevanto";
constexpr const char* kUnattendedProgram = "trevanto-cli";
#endif

bool is_file(const fs::path& file) {
  std::error_code error;
  return fs::is_regular_file(file, error);
}

void write_kept(const fs::path& state_folder, const KeptSchedule& kept) {
  std::error_code error;
  fs::create_directories(state_folder, error);
  replace_file(state_folder / kKeptScheduleName, own_temporary(state_folder, kKeptScheduleName),
               "cartella=" + path_text(kept.archive_folder) + "\nindirizzo=" + kept.address +
                   "\nprogramma=" + path_text(kept.program) + "\n");
}

void register_run(Schedule& schedule, const fs::path& state_folder, const fs::path& archive_folder,
                  const std::string& address) {
  const ScheduledRun run = scheduled_run(archive_folder, address);
  schedule.turn_on(run);
  write_kept(state_folder, {fs::absolute(archive_folder), address, run.program});
}

}  // namespace

std::string history_address(const std::optional<std::string>& url, const fs::path& working_folder) {
  if (url)
    return *url;
  try {
    if (const auto kept = read_history_address(working_folder / kHistoryAddressFileName))
      return *kept;
  } catch (const std::exception&) {
    // An unreadable setting: the operator's address.
  }
  return kOfficialHistoryAddress;
}

ScheduledRun scheduled_run(const fs::path& archive_folder, const std::string& address) {
  const fs::path self = this_program();
  fs::path program = self;
  if (self.filename() != kUnattendedProgram && is_file(self.parent_path() / kUnattendedProgram))
    program = self.parent_path() / kUnattendedProgram;
  ScheduledRun run{program, {}};
  const std::string folder = path_text(fs::absolute(archive_folder));
  // The window program takes the run as a switch; trevanto-cli as a command.
  if (program.filename() == kWindowProgram)
    run.arguments = {"--auto", "--folder", folder};
  else
    run.arguments = {"--folder", folder, "auto"};
  if (address != kOfficialHistoryAddress) {
    run.arguments.push_back("--url");
    run.arguments.push_back(address);
  }
  return run;
}

void switch_schedule_on(Schedule& schedule, const fs::path& state_folder,
                        const fs::path& archive_folder, const std::string& address) {
  register_run(schedule, state_folder, archive_folder, address);
}

void switch_schedule_off(Schedule& schedule, const fs::path& state_folder) {
  schedule.turn_off();
  std::error_code error;
  fs::remove(state_folder / kKeptScheduleName, error);
}

std::optional<KeptSchedule> kept_schedule(const fs::path& state_folder) {
  std::string text;
  try {
    text = read_small_file(state_folder / kKeptScheduleName, kLargestRecord);
  } catch (const std::exception&) {
    return std::nullopt;
  }
  KeptSchedule kept;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    const std::size_t equals = line.find('=');
    const std::string name = line.substr(0, equals);
    const std::string value = equals == std::string::npos ? "" : line.substr(equals + 1);
    if (name == "cartella")
      kept.archive_folder = path_from_text(value);
    else if (name == "indirizzo")
      kept.address = value;
    else if (name == "programma")
      kept.program = path_from_text(value);
  }
  if (kept.archive_folder.empty() || kept.address.empty() || kept.program.empty())
    return std::nullopt;
  return kept;
}

bool renew_schedule_if_moved(Schedule& schedule, const fs::path& state_folder) {
  const auto kept = kept_schedule(state_folder);
  if (!kept || is_file(kept->program) || !schedule.status().on)
    return false;
  register_run(schedule, state_folder, kept->archive_folder, kept->address);
  return true;
}

void renew_schedule_address(Schedule& schedule, const fs::path& state_folder,
                            const std::string& address) {
  const auto kept = kept_schedule(state_folder);
  if (!kept || kept->address == address || !schedule.status().on)
    return;
  register_run(schedule, state_folder, kept->archive_folder, address);
}

std::vector<std::string> schedule_status_lines(const ScheduleStatus& status,
                                               const fs::path& state_folder,
                                               const fs::path& archive_folder) {
  std::vector<std::string> lines;
  fs::path folder = archive_folder;
  if (!status.on) {
    lines.push_back("Aggiornamento automatico: spento.");
  } else {
    lines.push_back("Aggiornamento automatico: attivo, " + status.how + ": " + kScheduleText + ".");
    if (const auto kept = kept_schedule(state_folder)) {
      folder = kept->archive_folder;
      lines.push_back("Cartella degli archivi: " + path_text(folder));
    }
    if (!status.command.empty())
      lines.push_back("Esegue: " + status.command);
    if (!status.next_run.empty())
      lines.push_back("Prossima esecuzione: " + status.next_run);
  }
  std::vector<std::string> unused;
  const AutoState state = read_auto_state(state_folder, folder, unused);
  if (state.last_run) {
    lines.push_back("Ultima esecuzione: " + rome_time_text(*state.last_run) +
                    (state.last_outcome.empty() ? "" : ": " + state.last_outcome));
  }
  lines.push_back("Registro: " + path_text(state_folder / kAutoLogName));
  return lines;
}

}  // namespace trevanto
