#include "cli/auto_commands.h"

#include <vector>

#include "archive/archive_error.h"
#include "import/auto_run.h"
#include "import/history_download.h"
#include "import/import_host.h"
#include "platform/desktop_notices.h"
#include "platform/schedule.h"
#include "platform/settings_files.h"
#include "platform/this_program.h"
#include "platform/user_folders.h"

namespace trevanto {
namespace {

namespace fs = std::filesystem;

// What the schedule starts: on Windows the window program beside this one, which
// gives its notices in the notification area and opens no console window; elsewhere
// trevanto-cli itself.
ScheduledRun scheduled_run(const AutoCommand& command) {
  const fs::path self = this_program();
  ScheduledRun run;
  run.program = self;
  run.arguments = {"--folder", path_text(fs::absolute(command.archive_folder)), "auto"};
#ifdef _WIN32
  std::error_code error;
  if (const fs::path window = self.parent_path() / "trevanto.exe"; fs::exists(window, error)) {
    run.program = window;
    run.arguments = {"--auto", "--folder", path_text(fs::absolute(command.archive_folder))};
  }
#endif
  const std::string address = history_address(command.address, command.working_folder);
  if (address != kOfficialHistoryAddress) {
    run.arguments.push_back("--url");
    run.arguments.push_back(address);
  }
  return run;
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

std::string wait_asked_text(const fs::path& archive_folder, Moment now) {
  std::vector<std::string> unused;
  const AutoState state = read_auto_state(user_state_folder(), archive_folder, unused);
  if (!state.not_before || *state.not_before <= now)
    return {};
  return "il server ha chiesto agli aggiornamenti automatici di non scaricare lo storico prima "
         "di " +
         rome_time_text(*state.not_before) +
         ": questo scaricamento, chiesto da voi, si fa lo stesso";
}

int run_auto_command(const AutoCommand& command, std::ostream& out) {
  const fs::path state_folder = user_state_folder();
  const AutoOutcome outcome = run_auto(
      AutoRequest{command.archive_folder, history_address(command.address, command.working_folder),
                  user_cache_folder(), state_folder, command.now});
  if (!outcome.notices.empty()) {
    const auto desktop = session_notices();
    std::vector<std::string> log;
    for (const std::string& notice : outcome.notices) {
      out << notice << '\n';
      if (!desktop->show("TREVANTO ESTRAZIONI 32", notice))
        log.push_back("nessun servizio di notifiche sul desktop: avviso solo qui");
    }
    if (!log.empty())
      append_auto_log(state_folder, command.archive_folder, command.now, {log.front()});
  }
  return outcome.ended_on_error ? 1 : 0;
}

int run_schedule_command(const std::string& action, const AutoCommand& command,
                         TerminalHost& terminal, std::ostream& out) {
  const auto schedule = user_schedule();
  try {
    if (action == "on") {
      schedule->turn_on(scheduled_run(command));
      out << "Aggiornamento automatico attivo: " << kScheduleText << ".\n";
    } else if (action == "off") {
      schedule->turn_off();
      out << "Aggiornamento automatico spento.\n";
    }
    if (action != "status")
      return 0;
    const ScheduleStatus status = schedule->status();
    if (!status.on) {
      out << "Aggiornamento automatico: spento (trevanto-cli schedule on per attivarlo).\n";
    } else {
      out << "Aggiornamento automatico: attivo, " << status.how << ": " << kScheduleText << ".\n";
      if (!status.command.empty())
        out << "Esegue: " << status.command << "\n";
      if (!status.next_run.empty())
        out << "Prossima esecuzione: " << status.next_run << "\n";
    }
    std::vector<std::string> unused;
    const AutoState state = read_auto_state(user_state_folder(), command.archive_folder, unused);
    if (state.last_run) {
      out << "Ultima esecuzione: " << rome_time_text(*state.last_run)
          << (state.last_outcome.empty() ? "" : ": " + state.last_outcome) << "\n";
    }
    out << "Registro: " << path_text(user_state_folder() / kAutoLogName) << "\n";
    return 0;
  } catch (const std::exception& failure) {
    terminal.show_message(describe_failure(failure), kErrorTitle, MessageIcon::kExclamation);
    return 1;
  }
}

}  // namespace trevanto
