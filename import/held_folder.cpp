/*
 * Buffers messages while a HeldFolder owns its FolderSession and passes them to the real message
 * boxes only after the session is reset.
 */
#include "import/held_folder.h"

#include "import/folder_recovery.h"

namespace trevanto {

void HeldMessages::show_message(const std::string& text, const std::string& title,
                                MessageIcon icon) {
  kept_.push_back(Kept{text, title, icon});
}

HeldMessages::~HeldMessages() {
  try {
    show_kept();
  } catch (...) {
    // Nothing may leave a destructor; a message box does not fail.
  }
}

void HeldMessages::show_kept() {
  std::vector<Kept> kept;
  // Swapping empties kept_ before any box is shown, so the destructor's later call after release()
  // shows nothing twice.
  kept.swap(kept_);
  for (const Kept& message : kept)
    shown_.show_message(message.text, message.title, message.icon);
}

HeldFolder::HeldFolder(WindowState& state, ImportHost& host)
    : messages_(host.messages),
      host_{messages_, host.progress, host.pointer, host.finish, host.confirmation} {
  // Opened in the body, after host_ is wired to messages_, so the recovery announcement is held
  // too.
  session_.emplace(state.archive_folder, state.lock_patience);
  announce_recovery(messages_, *session_);
}

HeldFolder::~HeldFolder() {
  release();
}

void HeldFolder::release() {
  // Reset first: the lock is gone before any kept message reaches the user.
  session_.reset();
  messages_.show_kept();
}

}  // namespace trevanto
