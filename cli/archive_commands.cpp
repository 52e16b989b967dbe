#include "cli/archive_commands.h"

#include "archive/archive_error.h"
#include "archive/archive_format.h"
#include "archive/record_format.h"
#include "cli/cli.h"
#include "import/folder_check.h"
#include "import/history_import.h"

namespace trevanto {

int run_history(WindowState& state, ImportHost& host, TerminalHost& terminal,
                const std::filesystem::path& file, std::ostream& out) {
  const HistoryReport report = import_official_history(state, host, file);
  terminal.clear_progress();
  if (report.ended_on_error && report.archive_name.empty())
    return kExitFailed;
  out << report.archive_name << ": " << report.inserted << " inserite, " << report.present
      << " già presenti\n";
  const int wheels = lotto_wheels_of(report.archive_name);
  for (const HistoryConflict& conflict : report.conflicts) {
    terminal.show_message("data presente con numeri diversi, non sovrascritta: " +
                              describe_conflict(conflict, wheels),
                          kTitle, MessageIcon::kExclamation);
  }
  return report.ended_on_error || !report.conflicts.empty() ? kExitFailed : kExitDone;
}

int run_check(WindowState& state, TerminalHost& terminal, const CheckRequest& request,
              std::ostream& out) {
  try {
    const FolderCheckReport report =
        check_archive_folder(state, terminal, FolderCheckRequest{request.repair, request.storico});
    for (const std::string& line : report.lines)
      out << line << '\n';
    return report.problems == 0 ? kExitDone : kExitFailed;
  } catch (const std::exception& failure) {
    show_archive_failure(terminal, describe_failure(failure));
    return kExitFailed;
  }
}

}  // namespace trevanto
