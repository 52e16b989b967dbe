#pragma once

#include <optional>
#include <string>

#include "archive/inserisci_estrazione.h"
#include "import/import_host.h"

namespace trevanto {

// The message an import ends with when the program stays open. The update-file import
// says "Elaborazione avvenuta correttamente." when it stored something, and that there
// was no update file when there was none; with `per_archive` it adds the draws
// inserted and already present in each archive (and says so when nothing was new).
// The clipboard imports always add the three counts.
// `notes` follow the counts of the clipboard imports, one per line.
std::optional<std::string> closing_message(ImportKind kind, const DrawCounters& counters,
                                           const UpdateFilesOutcome& outcome = {},
                                           bool per_archive = false,
                                           const std::vector<std::string>& notes = {});

// One line per archive: "00: 3 inserite, 1 già presenti".
std::string tally_lines(const std::vector<ArchiveTally>& tallies);

// Ends an import without touching settings, companion programs or update files: rebuilds
// the delay files when asked, resets the bars and shows the closing message. The
// command line finishes this way.
class ClosingMessageOnly : public ImportFinish {
 public:
  ClosingMessageOnly(MessageBoxes& messages, ProgressDisplay& progress)
      : messages_(messages), progress_(progress) {}

  bool aggiorna_ritardi(WindowState& state, MessageBoxes& messages) override;
  void run_after_update_actions(WindowState& state, ImportKind kind,
                                const UpdateFilesOutcome& outcome) override;

 private:
  MessageBoxes& messages_;
  ProgressDisplay& progress_;
};

}  // namespace trevanto
