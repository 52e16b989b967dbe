/*
 * Builds and shows the texts an import ends with: the two-box archive failure warning, the closing
 * summary and the per-archive tally lines. closing_message chooses its text from the import kind
 * and the shared DrawCounters. ClosingMessageOnly::run_after_update_actions passes it the counters
 * and reading notes the import left in WindowState, always with per_archive false, and empties the
 * progress bars around the message. Its aggiorna_ritardi only passes on whether the delay rebuild
 * succeeded.
 */
#include "import/closing_message.h"

#include "archive/archive_error.h"
#include "import/delay_rebuild.h"
#include "import/window_state.h"

namespace trevanto {

// Two boxes in a fixed order: the general warning first, then the specific reason under the error
// title.
void show_archive_failure(MessageBoxes& messages, const std::string& description) {
  messages.show_message(kArchiveTroubleText, kArchiveTroubleTitle, MessageIcon::kExclamation);
  messages.show_message(description, kErrorTitle, MessageIcon::kExclamation);
}

std::string tally_lines(const std::vector<ArchiveTally>& tallies) {
  std::string lines;
  for (const ArchiveTally& tally : tallies) {
    // A CR LF goes only between lines, so a single tally has no trailing break. No tallies give an
    // empty string, which closing_message then leaves out.
    if (!lines.empty())
      lines += "\r\n";
    lines += tally.archive_name + ": " + std::to_string(tally.inserted) + " inserite, " +
             std::to_string(tally.present) + " già presenti";
  }
  return lines;
}

std::optional<std::string> closing_message(ImportKind kind, const DrawCounters& counters,
                                           const UpdateFilesOutcome& outcome, bool per_archive,
                                           const std::vector<std::string>& notes) {
  if (kind == ImportKind::kUpdateFiles) {
    // Finding no update file outranks every count: the message names the folder that was searched.
    if (outcome.files_found == 0) {
      return "Nessun file di aggiornamento (*.qze) nella cartella \"" + path_text(outcome.folder) +
             "\".";
    }
    const std::string counts = per_archive ? tally_lines(outcome.tallies) : std::string();
    // Nothing new was stored. Without per_archive there is nothing worth saying, so nullopt is
    // returned and run_after_update_actions shows no box.
    if (!counters.archivio_aggiornato) {
      if (!per_archive)
        return std::nullopt;
      return "Nessuna estrazione nuova: gli archivi erano già aggiornati." +
             (counts.empty() ? std::string() : "\r\n\r\n" + counts);
    }
    // Something was stored: the success text, followed by the tallies after a blank line when
    // there are any.
    return std::string(kSuccessText) + (counts.empty() ? std::string() : "\r\n\r\n" + counts);
  }
  // Every other kind always gets the three counts. For example, 5 analysed, 3 inserted and 2
  // present give three count lines after a blank line.
  std::string text = std::string(kSuccessText) + "\r\n\r\nEstrazioni analizzate: " +
                     std::to_string(counters.estrazioni_analizzate) +
                     "\r\nEstrazioni inserite: " + std::to_string(counters.estrazioni_inserite) +
                     "\r\nEstrazioni già presenti: " + std::to_string(counters.estrazioni_presenti);
  // A blank line separates the notes from the counts only when there are notes.
  if (!notes.empty())
    text += "\r\n";
  for (const std::string& note : notes)
    text += "\r\n" + note;
  return text;
}

bool ClosingMessageOnly::aggiorna_ritardi(WindowState& state, MessageBoxes& messages) {
  // Only success or failure is passed on, and the list of written files is dropped. A failure has
  // already been shown by the rebuild itself.
  return trevanto::aggiorna_ritardi(state, messages).has_value();
}

void ClosingMessageOnly::run_after_update_actions(WindowState& state, ImportKind kind,
                                                  const UpdateFilesOutcome& outcome) {
  // The update-file import empties both bars before its message; the clipboard
  // imports show the summary first and then empty the one bar they use.
  if (kind == ImportKind::kUpdateFiles) {
    progress_.show_current_progress(0);
    progress_.show_total_progress(0);
  }
  // The terminal prints the per-archive lines itself.
  if (const auto text =
          closing_message(kind, state.counters, outcome, false, state.reading_notes)) {
    messages_.show_message(*text, kTitle, MessageIcon::kInformation);
  }
  // The clipboard kinds empty only the total bar, and only after the summary has been shown.
  if (kind != ImportKind::kUpdateFiles)
    progress_.show_total_progress(0);
}

}  // namespace trevanto
