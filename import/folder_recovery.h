#pragma once

#include "archive/folder_session.h"
#include "import/import_host.h"
#include "import/window_state.h"

namespace trevanto {

// Tells the user, in one message, that an interrupted import was taken back.
inline void announce_recovery(MessageBoxes& messages, const FolderSession& session) {
  const std::string text = session.recovery_text();
  if (!text.empty())
    messages.show_message(text, kTitle, MessageIcon::kInformation);
}

// At the window's start: takes back an import interrupted in the folder and rebuilds
// delay files left stale, when either is there; otherwise the folder is not even
// locked (it may be read-only). An import running elsewhere does this itself, so a
// busy folder is left alone. Failures are shown.
void finish_interrupted_import(WindowState& state, MessageBoxes& messages);

}  // namespace trevanto
