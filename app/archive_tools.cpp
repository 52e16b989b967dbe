/*
 * Runs the archive checks and history imports that the window offers beyond its buttons, and turns
 * their reports into messages. verify_archives and offer_repair_if_damaged both check the folder
 * first; once the user agrees, they go through repair_and_report, which checks again, this time
 * repairing. Each history import runs once, whether from a chosen file, a given path or a
 * download. It then hands its report to show_history_report together with a callback that repeats
 * the same import with the dates the user agrees to replace. Exceptions from the checks are caught
 * here and shown as archive failures.
 */
#include "app/archive_tools.h"

#include "acquire/zip_text.h"
#include "archive/archive_error.h"
#include "archive/archive_format.h"
#include "archive/record_format.h"
#include "import/closing_message.h"
#include "import/folder_check.h"
#include "import/history_import.h"
#include "platform/user_folders.h"
#include "unattended/auto_run.h"

namespace trevanto {
namespace {

// Title of every message of the check and repair.
constexpr const char* kCheckTitle = "TREVANTO - Verifica archivi";

// Joins the lines with Windows line breaks, with none before the first: {"a","b"} gives "a\r\nb",
// and an empty list gives an empty string.
std::string lines_of(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines)
    text += (text.empty() ? "" : "\r\n") + line;
  return text;
}

}  // namespace

void ArchiveTools::offer_repair_if_damaged() {
  // With no archive folder chosen there is nothing to inspect at start.
  if (state_.archive_folder.empty())
    return;
  // The text describing the damage, or nothing when no archive is plainly damaged; only with a
  // text is the user asked.
  const auto damage = obvious_archive_damage(state_);
  if (!damage)
    return;
  if (messages_.ask(*damage + "\r\n\r\nVerificare e riparare gli archivi ora? Prima viene "
                              "salvata una copia di ogni archivio che cambia.",
                    kCheckTitle)) {
    // A repair that throws is shown as a message instead of leaving the start sequence through an
    // exception.
    try {
      repair_and_report();
    } catch (const std::exception& failure) {
      show_archive_failure(messages_, describe_failure(failure));
    }
  }
}

void ArchiveTools::repair_and_report() {
  // The request with its first field true is the repairing check, while verify_archives passes an
  // empty one; the report then tells what is still wrong after mending.
  const FolderCheckReport repaired =
      check_archive_folder(state_, messages_, FolderCheckRequest{true, {}});
  // Information icon when the check found nothing left, exclamation otherwise.
  messages_.show_message(
      lines_of(repaired.lines), kCheckTitle,
      repaired.problems == 0 ? MessageIcon::kInformation : MessageIcon::kExclamation);
}

void ArchiveTools::verify_archives() {
  try {
    // The plain check with a default request; its report picks one of three outcomes below.
    const FolderCheckReport report = check_archive_folder(state_, messages_, {});
    const std::string lines = lines_of(report.lines);
    if (report.problems == 0) {
      messages_.show_message("Gli archivi sono in ordine.\r\n\r\n" + lines, kCheckTitle,
                             MessageIcon::kInformation);
      return;
    }
    // Problems that cannot be mended are only reported, with no offer to repair.
    if (!report.repairable) {
      messages_.show_message(lines +
                                 "\r\n\r\nQuesti problemi vanno corretti a mano: TREVANTO "
                                 "non cambia un'estrazione senza sapere quale sia giusta.",
                             kCheckTitle, MessageIcon::kExclamation);
      return;
    }
    // Declining the offer leaves every archive as it was.
    if (!messages_.ask(lines + "\r\n\r\nRiparare ora quanto si può riparare? Prima viene salvata "
                               "una copia di ogni archivio che cambia.",
                       kCheckTitle)) {
      return;
    }
    repair_and_report();
  } catch (const std::exception& failure) {
    show_archive_failure(messages_, describe_failure(failure));
  }
}

void ArchiveTools::import_official_history(ImportHost& host) {
  // An empty path means the chooser was cancelled, and nothing is imported.
  const std::string chosen = files_.scegli_file(
      "Scegliere lo storico ufficiale del Lotto (testo o zip)", path_text(state_.archive_folder));
  if (!chosen.empty())
    import_official_history(host, path_from_text(chosen));
}

void ArchiveTools::import_official_history(ImportHost& host, const std::filesystem::path& file) {
  const HistoryReport report = trevanto::import_official_history(state_, host, file);
  // A report that ended on an error gets no closing message here.
  if (!report.ended_on_error) {
    // The callback imports the same file again with the choices made in the report's question.
    show_history_report(report, "Storico ufficiale acquisito.", {}, [&](const HistoryChoices& c) {
      return trevanto::import_official_history(state_, host, file, c);
    });
  }
}

void ArchiveTools::import_downloaded_history(ImportHost& host, FetchedHistory fetched,
                                             bool default_address, const std::string& note) {
  // The note, when given, becomes a closing paragraph ending in a period, appended to whichever
  // message follows.
  const std::string closing = note.empty() ? "" : "\r\n\r\n" + note + ".";
  using Outcome = FetchedHistory::Outcome;
  // Cancelled and failed downloads return with their message before anything is imported or
  // download_answered is recorded.
  if (fetched.outcome == Outcome::kCancelled) {
    messages_.show_message(std::string("Scaricamento annullato. ") + kNothingChangedText, kTitle,
                           MessageIcon::kInformation);
    return;
  }
  if (fetched.outcome == Outcome::kFailed) {
    messages_.show_message(
        download_failure_text(fetched, default_address,
                              "indicarne un altro con \"Indirizzo dello storico…\" nel menu del "
                              "tasto destro",
                              "\r\n\r\n") +
            closing,
        kErrorTitle, MessageIcon::kExclamation);
    return;
  }
  // An unchanged history is still imported from the saved copy; only the heading of the report
  // differs.
  const bool unchanged = fetched.outcome == Outcome::kUnchanged;
  // The server answered the user: the unattended runs need wait no longer.
  download_answered(user_state_folder(), state_.archive_folder);
  // Kept for a second pass, should the user have dates replaced.
  std::vector<HistoryDraw> draws = fetched.draws;
  // fetched.draws is moved into this first import, so any second pass must use the copy taken
  // above; the callback moves that copy in turn.
  const HistoryReport report = import_history_draws(state_, host, std::move(fetched.draws));
  if (!report.ended_on_error) {
    show_history_report(report,
                        unchanged ? "Lo storico ufficiale non è cambiato dall'ultimo "
                                    "scaricamento: acquisita la copia salvata."
                                  : "Storico ufficiale scaricato e acquisito.",
                        closing, [&](const HistoryChoices& choices) {
                          return import_history_draws(state_, host, std::move(draws), choices);
                        });
  }
}

namespace {

// The dates of a history import with the wheels that differ, one line each.
std::string described(const std::vector<HistoryConflict>& conflicts, int wheels) {
  // Every conflict starts on a new line, so the text begins with a line break whenever there is at
  // least one.
  std::string text;
  for (const HistoryConflict& conflict : conflicts) {
    std::string lines = describe_conflict(conflict, wheels);
    // at += 2 steps past the inserted "\r\n" so the same '\n' is not found again: in "a\nb" the
    // break at 1 becomes "\r\n" and the search resumes at 3.
    for (std::size_t at = 0; (at = lines.find('\n', at)) != std::string::npos; at += 2)
      lines.replace(at, 1, "\r\n");
    text += "\r\n" + lines;
  }
  return text;
}

}  // namespace

void ArchiveTools::show_history_report(
    const HistoryReport& report, const std::string& heading, const std::string& note,
    const std::function<HistoryReport(const HistoryChoices&)>& again) {
  // The count that describe_conflict is given for every list of this report and of the second
  // pass.
  const int wheels = lotto_wheels_of(report.archive_name);
  std::string text = heading + "\r\n\r\n" + report.archive_name + ": " +
                     std::to_string(report.inserted) + " inserite, " +
                     std::to_string(report.present) + " già presenti";
  // Up to three sections follow the counts: draws healed, draws replaced, and dates kept because
  // the archive's numbers differ.
  if (!report.healed.empty()) {
    text += "\r\n\r\nEstrazioni prese da un testo copiato e corrette con lo storico ufficiale:" +
            described(report.healed, wheels);
  }
  if (!report.replaced.empty()) {
    text += "\r\n\r\nEstrazioni sostituite con quelle dello storico ufficiale:" +
            described(report.replaced, wheels);
  }
  if (!report.conflicts.empty()) {
    text += "\r\n\r\nDate presenti nell'archivio con numeri diversi (non sovrascritte):" +
            described(report.conflicts, wheels);
  }
  // The note closes only this first message; the exclamation icon marks conflicts left.
  messages_.show_message(
      text + note, kTitle,
      report.conflicts.empty() ? MessageIcon::kInformation : MessageIcon::kExclamation);
  if (report.conflicts.empty())
    return;
  // One conflict names its date; several give only their count.
  const std::string question =
      report.conflicts.size() == 1
          ? "Mettere i numeri dello storico ufficiale al posto di quelli dell'archivio per il " +
                display_date(report.conflicts[0].date) + "?"
          : "Mettere i numeri dello storico ufficiale al posto di quelli dell'archivio per "
            "queste " +
                std::to_string(report.conflicts.size()) + " date?";
  // No is the default answer, so pressing Enter leaves the archive as it is.
  if (!messages_.ask(question, kTitle, DefaultAnswer::kNo))
    return;
  HistoryChoices choices;
  // Each conflicting date is agreed together with the archive record the user was shown.
  for (const HistoryConflict& conflict : report.conflicts)
    choices.agreed.emplace(date_key(conflict.date), conflict.archive_record);
  const HistoryReport second = again(choices);
  // A second pass that ended on an error gets no message here.
  if (second.ended_on_error)
    return;
  std::string done = "Estrazioni sostituite con quelle dello storico ufficiale: " +
                     std::to_string(second.replaced.size()) + ".";
  // What the second pass still reports as conflicts is listed as changed meanwhile and not
  // replaced.
  if (!second.conflicts.empty()) {
    done += "\r\n\r\nCambiate nel frattempo, non sostituite:" + described(second.conflicts, wheels);
  }
  messages_.show_message(
      done, kTitle,
      second.conflicts.empty() ? MessageIcon::kInformation : MessageIcon::kExclamation);
}

}  // namespace trevanto
