/*
 * Carries out the command-line commands that import the official history, from a file or a
 * download, and that check the archive folder, and turns their reports into terminal output and an
 * exit code. run_history and run_download both end in report_history, which prints counts and
 * replaced draws on out and sends conflicts and hints through the terminal's messages.
 * run_download first refreshes the folder's lists, fetches the history and records any answer from
 * the server before importing.
 */
#include "cli/archive_commands.h"

#include "archive/archive_error.h"
#include "archive/archive_format.h"
#include "archive/record_format.h"
#include "cli/cli.h"
#include "import/folder_check.h"
#include "import/history_download.h"
#include "import/history_import.h"
#include "platform/user_folders.h"
#include "unattended/auto_run.h"

namespace trevanto {

namespace {

// The counts and the draws replaced on standard output; dates stored with other
// numbers and left on standard error.
int report_history(const HistoryReport& report, bool replace, TerminalHost& terminal,
                   std::ostream& out) {
  terminal.clear_progress();
  // An error reported with no archive name leaves nothing to count, so nothing is printed. An
  // error after an archive was named still prints the counts gathered.
  if (report.ended_on_error && report.archive_name.empty())
    return kExitFailed;
  out << report.archive_name << ": " << report.inserted << " inserite, " << report.present
      << " già presenti\n";
  // The wheel count is taken from the archive's name and passed to every describe_conflict call
  // below.
  const int wheels = lotto_wheels_of(report.archive_name);
  for (const HistoryConflict& conflict : report.healed) {
    out << "sostituita con lo storico ufficiale l'estrazione del " << display_date(conflict.date)
        << ", presa da un testo copiato:\n"
        << describe_conflict(conflict, wheels) << '\n';
  }
  for (const HistoryConflict& conflict : report.replaced) {
    out << "sostituita con lo storico ufficiale (--replace) l'estrazione del "
        << display_date(conflict.date) << ":\n"
        << describe_conflict(conflict, wheels) << '\n';
  }
  for (const HistoryConflict& conflict : report.conflicts) {
    terminal.show_message("data presente con numeri diversi, non sovrascritta: " +
                              describe_conflict(conflict, wheels),
                          kTitle, MessageIcon::kExclamation);
  }
  // The --replace hint appears only on a run made without it. With --replace, any conflicts still
  // reported get no hint.
  if (!report.conflicts.empty() && !replace) {
    terminal.show_message(
        "per mettere i numeri dello storico al posto di quelli dell'archivio: ripetere il "
        "comando con --replace",
        kTitle, MessageIcon::kExclamation);
  }
  // Conflicts left in the archive give kExitFailed even when the import itself ended without
  // error.
  return report.ended_on_error || !report.conflicts.empty() ? kExitFailed : kExitDone;
}

}  // namespace

int run_history(WindowState& state, ImportHost& host, TerminalHost& terminal,
                const std::filesystem::path& file, bool replace, std::ostream& out) {
  return report_history(import_official_history(state, host, file, HistoryChoices{replace, {}}),
                        replace, terminal, out);
}

int run_download(WindowState& state, ImportHost& host, TerminalHost& terminal,
                 const std::optional<std::string>& address, bool replace, std::ostream& out) {
  // Said before anything is downloaded: there would be nowhere to put it.
  state.lists.refresh();
  // flnaz and dieci are the lists that refresh has just filled. When both are empty, the command
  // ends before any network use.
  if (state.lists.flnaz.empty() && state.lists.dieci.empty()) {
    terminal.show_message(no_lotto_archive(state.archive_folder) + ".", kTitle,
                          MessageIcon::kExclamation);
    return kExitFailed;
  }
  HistoryDownload download;
  if (address)
    download.address = *address;
  download.cache_folder = user_cache_folder();
  // The callback only draws progress and always returns true.
  download.progress = [&terminal](std::uint64_t received, std::uint64_t total) {
    terminal.show_transfer(received, total);
    return true;
  };
  FetchedHistory fetched = fetch_official_history(download);
  terminal.clear_progress();
  // Both a fresh download and an unchanged answer are recorded in the user's state folder. A
  // failed fetch is not recorded.
  if (fetched.outcome == FetchedHistory::Outcome::kFetched ||
      fetched.outcome == FetchedHistory::Outcome::kUnchanged)
    download_answered(user_state_folder(), state.archive_folder);
  if (fetched.outcome == FetchedHistory::Outcome::kFailed) {
    // !address tells download_failure_text whether the default address was used.
    terminal.show_message(
        download_failure_text(fetched, !address, "indicarne un altro con --url INDIRIZZO", "\n"),
        kErrorTitle, MessageIcon::kExclamation);
    return kExitFailed;
  }
  // An unchanged history is still imported after this notice, from fetched.draws like a fresh one.
  if (fetched.outcome == FetchedHistory::Outcome::kUnchanged) {
    terminal.show_message(
        "lo storico ufficiale non è cambiato dall'ultimo scaricamento: si usa "
        "la copia salvata in \"" +
            path_text(download.cache_folder / kSavedHistoryName) + "\"",
        kTitle, MessageIcon::kExclamation);
  }
  return report_history(
      import_history_draws(state, host, std::move(fetched.draws), HistoryChoices{replace, {}}),
      replace, terminal, out);
}

// Any std::exception from the check becomes a shown failure and kExitFailed. Otherwise every
// report line is printed, and the exit is kExitDone only when problems is zero.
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
