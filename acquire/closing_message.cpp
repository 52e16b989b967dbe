/*
 * Shows the dialogs that end an import when the program stays open, and the two boxes that report
 * an archive failure. closing_message() builds the final text from the import kind and its
 * counters. ClosingMessageOnly uses that text together with the progress bars and the delay-file
 * rebuild, and touches nothing else.
 */
#include "acquire/closing_message.h"

#include "acquire/delay_rebuild.h"
#include "acquire/window_state.h"

namespace trevanto {

void show_archive_failure(MessageBoxes& messages, const std::string& description) {
  messages.show_message(kArchiveTroubleText, kArchiveTroubleTitle, MessageIcon::kExclamation);
  // The fixed trouble text comes first; the failure's own description follows in a second box
  // under the error title.
  messages.show_message(description, kErrorTitle, MessageIcon::kExclamation);
}

std::optional<std::string> closing_message(ImportKind kind, const DrawCounters& counters) {
  if (kind == ImportKind::kUpdateFiles) {
    // An update-file import that stored nothing ends silently: no message box is shown.
    if (!counters.archivio_aggiornato)
      return std::nullopt;
    return std::string(kSuccessText);
  }
  // Lines are separated with "\r\n", and a blank line divides the success text from the three
  // counters.
  return std::string(kSuccessText) +
         "\r\n\r\nEstrazioni analizzate: " + std::to_string(counters.estrazioni_analizzate) +
         "\r\nEstrazioni inserite: " + std::to_string(counters.estrazioni_inserite) +
         "\r\nEstrazioni già presenti: " + std::to_string(counters.estrazioni_presenti);
}

bool ClosingMessageOnly::aggiorna_ritardi(WindowState& state) {
  return trevanto::aggiorna_ritardi(state, messages_).has_value();
}

void ClosingMessageOnly::run_after_update_actions(WindowState& state, ImportKind kind,
                                                  const std::vector<std::string>&) {
  // The update-file import empties both bars before its message; the clipboard
  // imports show the summary first and then empty the one bar they use.
  if (kind == ImportKind::kUpdateFiles) {
    progress_.show_current_progress(0);
    progress_.show_total_progress(0);
  }
  // When closing_message() returns nothing, the box is skipped but the bars are still emptied.
  if (const auto text = closing_message(kind, state.counters)) {
    messages_.show_message(*text, kTitle, MessageIcon::kInformation);
  }
  if (kind != ImportKind::kUpdateFiles)
    progress_.show_total_progress(0);
}

}  // namespace trevanto
