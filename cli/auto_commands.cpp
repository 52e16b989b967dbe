#include "cli/auto_commands.h"

#include <vector>

#include "archive/archive_error.h"
#include "unattended/auto_run.h"
#include "unattended/auto_schedule.h"
#include "import/history_download.h"
#include "import/import_host.h"
#include "platform/desktop_notices.h"
#include "platform/schedule.h"
#include "platform/user_folders.h"

namespace trevanto {

namespace fs = std::filesystem;

int run_auto_command(const AutoCommand& command, std::ostream& out) {
  const AutoRequest request{command.archive_folder,
                            history_address(command.address, command.working_folder),
                            user_cache_folder(), user_state_folder(), command.now};
  const AutoOutcome outcome = run_auto(request);
  give_auto_notices(request, outcome, *session_notices(), &out);
  return outcome.ended_on_error ? 1 : 0;
}

int run_schedule_command(const std::string& action, const AutoCommand& command,
                         TerminalHost& terminal, std::ostream& out) {
  const auto schedule = user_schedule();
  try {
    if (action == "on") {
      switch_schedule_on(*schedule, user_state_folder(), command.archive_folder,
                         history_address(command.address, command.working_folder));
      out << "Aggiornamento automatico attivo: " << kScheduleText << ".\n";
    } else if (action == "off") {
      switch_schedule_off(*schedule, user_state_folder());
      out << "Aggiornamento automatico spento.\n";
    }
    if (action != "status")
      return 0;
    const ScheduleStatus status = schedule->status();
    for (const std::string& line :
         schedule_status_lines(status, user_state_folder(), command.archive_folder))
      out << line << "\n";
    if (!status.on)
      out << "Per attivarlo: trevanto-cli schedule on\n";
    return 0;
  } catch (const std::exception& failure) {
    terminal.show_message(describe_failure(failure), kErrorTitle, MessageIcon::kExclamation);
    return 1;
  }
}

}  // namespace trevanto
