#pragma once

#include <QWidget>
#include <filesystem>
#include <optional>
#include <string>

#include "import/history_download.h"
#include "platform/message_boxes.h"
#include "platform/progress_display.h"

namespace trevanto {

// Downloads the official history on a thread of its own, so the window keeps drawing
// and answering: a progress dialog and the window's two bars follow the bytes
// received, and "Annulla" (or Esc) stops it at once. A stopped download is kCancelled
// and has changed nothing; its thread finishes on its own, touching nothing more.
FetchedHistory fetch_with_progress(QWidget* parent, ProgressDisplay& bars,
                                   HistoryDownload download);

// The menu's "Indirizzo dello storico…": asks for another address to download the
// history from and keeps it in `setting_file`, which goes when the answer is empty or
// the operator's own address. An address that is not http(s) is refused, saying why.
// The address now kept (the operator's when none), or nothing when it did not change.
std::optional<std::string> ask_history_address(QWidget* parent, MessageBoxes& messages,
                                               const std::filesystem::path& setting_file);

}  // namespace trevanto
