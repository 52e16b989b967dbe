#pragma once

#include <QWidget>

#include "import/history_download.h"
#include "platform/progress_display.h"

namespace trevanto {

// Downloads the official history on a thread of its own, so the window keeps drawing
// and answering: a progress dialog and the window's two bars follow the bytes
// received, and "Annulla" (or Esc) stops it at once. A stopped download is kCancelled
// and has changed nothing; its thread finishes on its own, touching nothing more.
FetchedHistory fetch_with_progress(QWidget* parent, ProgressDisplay& bars,
                                   HistoryDownload download);

}  // namespace trevanto
