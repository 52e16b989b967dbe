#pragma once

#include "acquire/import_host.h"
#include "archive/folder_session.h"

namespace trevanto {

// Tells the user, in one message, that an interrupted import was taken back.
inline void announce_recovery(MessageBoxes& messages, const FolderSession& session) {
  const std::string text = session.recovery_text();
  if (!text.empty())
    messages.show_message(text, kTitle, MessageIcon::kInformation);
}

}  // namespace trevanto
