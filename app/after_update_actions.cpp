/*
 * Carries out the closing steps of the window's imports, plus a delay rebuild that also resets the
 * busy pointer. run_after_update_actions sends update-file imports and clipboard imports down
 * separate paths that share their helpers. state.prog_avvio links the steps: choose_companion sets
 * it, start_companion may move it to another executable name, and save_config may record the name
 * that finally started. On the update-file path errors propagate to the caller, while the
 * clipboard path catches ArchiveError itself and shows it.
 */
#include "app/after_update_actions.h"

#include <system_error>

#include "archive/archive_error.h"
#include "import/closing_message.h"
#include "import/delay_rebuild.h"
#include "import/window_state.h"
#include "platform/settings_files.h"

namespace trevanto {

bool AfterUpdateActions::aggiorna_ritardi(WindowState& state, MessageBoxes& messages) {
  // The pointer is reset only when the rebuild returns normally; an exception leaves it as it was.
  const bool rebuilt = trevanto::aggiorna_ritardi(state, messages).has_value();
  pointer_.set_busy(false);
  return rebuilt;
}

void AfterUpdateActions::run_after_update_actions(WindowState& state, ImportKind kind,
                                                  const UpdateFilesOutcome& outcome) {
  if (kind == ImportKind::kUpdateFiles) {
    after_update_files(state, outcome);
  } else {
    after_clipboard_text(state, kind);
  }
}

void AfterUpdateActions::after_update_files(WindowState& state, const UpdateFilesOutcome& outcome) {
  choose_companion(state);
  if (options_.boxes().ELIMINA->isChecked())
    delete_update_files(state, outcome.imported_files);
  save_cau();
  // A missing program is said, and the import still tells what it stored.
  const bool started = start_companion(state);
  pointer_.set_busy(false);
  if (started)
    save_config(state, true);
  progress_.show_current_progress(0);
  progress_.show_total_progress(0);
  if (started && options_.boxes().chkchiudi->isChecked()) {
    processes_.end_program();
    return;
  }
  if (const auto text = closing_message(ImportKind::kUpdateFiles, state.counters, outcome, true)) {
    messages_.show_message(*text, kTitle, MessageIcon::kInformation);
  }
}

void AfterUpdateActions::after_clipboard_text(WindowState& state, ImportKind kind) {
  choose_companion(state);
  bool started = false;
  // On this path "config" is saved before the start attempt, so it records the chosen token rather
  // than a fallback name.
  try {
    save_cau();
    save_config(state, false);
    started = start_companion(state);
  } catch (const ArchiveError& failure) {
    messages_.show_message(failure.what(), kErrorTitle, MessageIcon::kExclamation);
    progress_.show_total_progress(0);
    return;
  }
  if (started && options_.boxes().chkchiudi->isChecked()) {
    processes_.end_program();
    return;
  }
  if (const auto text = closing_message(kind, state.counters, {}, false, state.reading_notes)) {
    messages_.show_message(*text, kTitle, MessageIcon::kInformation);
  }
  progress_.show_total_progress(0);
}

void AfterUpdateActions::choose_companion(WindowState& state) const {
  state.prog_avvio.clear();
  // Each ticked companion overwrites the previous one, so the last one ticked wins. With none
  // ticked, prog_avvio stays empty.
  for (Companion companion : options_.ticked_companions()) {
    state.prog_avvio = companion_token(companion);
  }
}

void AfterUpdateActions::delete_update_files(const WindowState& state,
                                             const std::vector<std::string>& imported_files) const {
  // Only the files whose draws were merged: a rejected file keeps draws the archives
  // do not have yet.
  for (const std::string& name : imported_files) {
    const std::filesystem::path file = state.lists.File1.folder() / path_from_text(name);
    std::error_code error;
    // The error_code overload does not throw, and a file that is already gone is not counted as an
    // error.
    std::filesystem::remove(file, error);
    if (error) {
      // The first failure stops the loop, so any later files in the list stay on disk.
      throw ArchiveError(
          "Impossibile eliminare il file \"" + path_text(file) + "\": " + system_reason(error),
          file);
    }
  }
}

void AfterUpdateActions::save_cau() const {
  const auto& boxes = options_.boxes();
  // The four boxes are passed in a fixed order: ELIMINA, AVVIA, autoacq, chkchiudi.
  write_settings_file(working_folder_ / kCauFileName,
                      format_cau({boxes.ELIMINA->isChecked(), boxes.AVVIA->isChecked(),
                                  boxes.autoacq->isChecked(), boxes.chkchiudi->isChecked()}));
}

void AfterUpdateActions::save_config(const WindowState& state, bool keep_started_name) const {
  std::vector<std::string> tokens;
  for (Companion companion : options_.ticked_companions()) {
    // After an update-file import "config" remembers the QUARZENTO name that started.
    const bool started_name =
        keep_started_name && companion == Companion::kQuarzento && !state.prog_avvio.empty();
    tokens.push_back(started_name ? state.prog_avvio : companion_token(companion));
  }
  write_settings_file(working_folder_ / kConfigFileName,
                      format_config(tokens, state.folder_setting_text()));
}

bool AfterUpdateActions::start_companion(WindowState& state) {
  std::string tried;
  // An empty prog_avvio skips this loop and returns true.
  while (!state.prog_avvio.empty()) {
    const StartResult result = processes_.start_program(state.archive_folder, state.prog_avvio);
    if (result.outcome == StartOutcome::kStarted)
      return true;
    if (result.outcome == StartOutcome::kFailed) {
      // The path in the error names the executable that exists but would not start.
      throw ArchiveError(result.reason, state.archive_folder / (state.prog_avvio + ".EXE"));
    }
    // The names tried so far build the message's list, for example "A.EXE, B.EXE".
    tried += (tried.empty() ? "" : ", ") + state.prog_avvio + ".EXE";
    const auto next = next_executable_name(state.prog_avvio);
    if (!next) {
      messages_.show_message(std::string(kMissingProgramText) + "\r\n\r\nCercato: " + tried +
                                 "\r\nnella cartella degli archivi \"" +
                                 path_text(state.archive_folder) + "\".",
                             kTitle, MessageIcon::kInformation);
      return false;
    }
    // prog_avvio moves to the next name in its row, so it ends up holding whichever name started.
    state.prog_avvio = *next;
  }
  return true;
}

}  // namespace trevanto
