#pragma once

#include <filesystem>
#include <functional>

#include "import/history_download.h"
#include "import/history_import.h"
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
  // What a download brought: the draws merged as from a file, or why nothing was.
  // `default_address`: the failure message then says the address may have changed.
  // `note`, when there is one, closes the message.
  void import_downloaded_history(ImportHost& host, FetchedHistory fetched, bool default_address,
                                 const std::string& note = {});
  // At start: when an archive is plainly damaged, says so and offers the repair.
  void offer_repair_if_damaged();

 private:
  // Repairs what can be repaired and shows what the check then finds.
  void repair_and_report();
  // The closing message of a history import: `heading`, the counts, the draws replaced
  // and the conflicts left; then, when there are conflicts, the question whether to put
  // the history's numbers in their place (No by default). `again` imports once more
  // with the dates agreed to.
  void show_history_report(const HistoryReport& report, const std::string& heading,
                           const std::string& note,
                           const std::function<HistoryReport(const HistoryChoices&)>& again);

  WindowState& state_;
  MessageBoxes& messages_;
  FolderBrowser& files_;
};

}  // namespace trevanto
