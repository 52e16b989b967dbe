#pragma once

#include <filesystem>

#include "import/import_host.h"
#include "import/window_state.h"
#include "platform/folder_browser.h"
#include "platform/message_boxes.h"

namespace trevanto {

// What the window offers besides the three buttons, without changing its layout: the
// right-click menu's "Verifica archivi…" (the check of the archive folder, its report,
// and "Ripara" when something can be mended) and "Importa storico ufficiale…", and the
// offer to check and repair when an archive is found damaged at start.
class ArchiveTools {
 public:
  ArchiveTools(WindowState& state, MessageBoxes& messages, FolderBrowser& files)
      : state_(state), messages_(messages), files_(files) {}

  void verify_archives();
  void import_official_history(ImportHost& host);
  void import_official_history(ImportHost& host, const std::filesystem::path& file);
  // At start: when an archive is plainly damaged, says so and offers the repair.
  void offer_repair_if_damaged();

 private:
  // Repairs what can be repaired and shows what the check then finds.
  void repair_and_report();

  WindowState& state_;
  MessageBoxes& messages_;
  FolderBrowser& files_;
};

}  // namespace trevanto
