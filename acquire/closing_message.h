#pragma once

#include <optional>
#include <string>

#include "acquire/import_host.h"
#include "archive/inserisci_estrazione.h"

namespace trevanto {

// The message an import ends with when the program stays open: the update-file import
// says "Elaborazione avvenuta correttamente." only when it stored something; the
// clipboard imports always add the three counts.
std::optional<std::string> closing_message(ImportKind kind, const DrawCounters& counters);

// Ends an import without touching settings, companion programs or update files: rebuilds
// the delay files when asked, resets the bars and shows the closing message. The
// command line finishes this way.
class ClosingMessageOnly : public ImportFinish {
 public:
  ClosingMessageOnly(MessageBoxes& messages, ProgressDisplay& progress)
      : messages_(messages), progress_(progress) {}

  bool aggiorna_ritardi(WindowState& state) override;
  void run_after_update_actions(WindowState& state, ImportKind kind,
                                const std::vector<std::string>& imported_files) override;

 private:
  MessageBoxes& messages_;
  ProgressDisplay& progress_;
};

}  // namespace trevanto
