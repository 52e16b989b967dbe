#pragma once

#include <optional>
#include <string>
#include <vector>

#include "archive/folder_session.h"
#include "import/import_host.h"
#include "import/window_state.h"

namespace trevanto {

// Messages said while an import holds its folder, kept and shown once the folder is
// free again: a user who reads a message at leisure never keeps another import (a
// scheduled trevanto-cli run) waiting on the lock. A question cannot wait: it is kept
// as a message and answered No, as where nobody can answer.
class HeldMessages : public MessageBoxes {
 public:
  explicit HeldMessages(MessageBoxes& shown) : shown_(shown) {}
  ~HeldMessages() override;
  HeldMessages(const HeldMessages&) = delete;
  HeldMessages& operator=(const HeldMessages&) = delete;
  void show_message(const std::string& text, const std::string& title, MessageIcon icon) override;
  // Shows what was kept, in order.
  void show_kept();

 private:
  struct Kept {
    std::string text;
    std::string title;
    MessageIcon icon;
  };
  MessageBoxes& shown_;
  std::vector<Kept> kept_;
};

// An import's hold on its archive folder for one stretch of reading and writing: the
// folder's lock and the rollback of an interrupted import (said in one message), and a
// host whose messages wait until release(), or the end of the hold, to be shown.
class HeldFolder {
 public:
  // Throws ArchiveError when the folder is busy or the rollback fails.
  HeldFolder(WindowState& state, ImportHost& host);
  ~HeldFolder();
  HeldFolder(const HeldFolder&) = delete;
  HeldFolder& operator=(const HeldFolder&) = delete;

  const FolderSession& session() const { return *session_; }
  // The import's host, with its messages held.
  ImportHost& host() { return host_; }
  // Frees the folder, then shows the messages held.
  void release();

 private:
  HeldMessages messages_;
  ImportHost host_;
  std::optional<FolderSession> session_;
};

}  // namespace trevanto
