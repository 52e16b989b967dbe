#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "app/option_boxes.h"
#include "import/import_host.h"
#include "platform/process_control.h"

namespace trevanto {

inline constexpr const char* kMissingProgramText =
    "ATTENZIONE, il programma scelto in esecuzione automatica non è presente deve essere "
    "presente nella stessa directory di lavoro di TREVANTO.";

// How every import of the window ends, as the option boxes say: the companion program
// is chosen, the imported update files are deleted (ELIMINA, update files only), "cau"
// and "config" are saved, the companion program is started from the archive folder
// (trying its other executable names when one is missing), and then either the
// program ends (CHIUDI TREVANTO) or the closing message is shown.
//
// Order, update files: choice, deletion, "cau", start, pointer, "config", both bars,
// end or the closing message ("Elaborazione avvenuta correttamente." and the draws
// inserted and already present per archive).
// Order, clipboard texts: choice, "cau", "config", start, end or the summary, total bar.
// A missing companion program is said (with the names looked for and the folder), and
// the closing message still follows; the program does not end then.
//
// In the update-file import a failure to delete, to save or to start a program that is
// there goes to the import's error messages (thrown); the clipboard imports report it
// here and end.
class AfterUpdateActions : public ImportFinish {
 public:
  AfterUpdateActions(const OptionBoxes& options, std::filesystem::path working_folder,
                     MessageBoxes& messages, ProgressDisplay& progress, BusyPointer& pointer,
                     ProcessControl& processes)
      : options_(options),
        working_folder_(std::move(working_folder)),
        messages_(messages),
        progress_(progress),
        pointer_(pointer),
        processes_(processes) {}

  bool aggiorna_ritardi(WindowState& state, MessageBoxes& messages) override;
  void run_after_update_actions(WindowState& state, ImportKind kind,
                                const UpdateFilesOutcome& outcome) override;

 private:
  void after_update_files(WindowState& state, const UpdateFilesOutcome& outcome);
  void after_clipboard_text(WindowState& state, ImportKind kind);

  void choose_companion(WindowState& state) const;
  void delete_update_files(const WindowState& state,
                           const std::vector<std::string>& imported_files) const;
  void save_cau() const;
  void save_config(const WindowState& state, bool keep_started_name) const;
  // Starts prog_avvio, moving along its row while the executable is missing. False
  // when none is there (the message is shown); throws ArchiveError when one is there
  // but does not start.
  bool start_companion(WindowState& state);

  const OptionBoxes& options_;
  std::filesystem::path working_folder_;
  MessageBoxes& messages_;
  ProgressDisplay& progress_;
  BusyPointer& pointer_;
  ProcessControl& processes_;
};

}  // namespace trevanto
