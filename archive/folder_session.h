#pragma once

#include <chrono>
#include <filesystem>
#include <string>

#include "archive/folder_lock.h"
#include "archive/rollback_journal.h"

namespace trevanto {

// An import's hold on its archive folder, from its first read to its last write: the
// folder's lock, and before anything else the rollback of an import that was
// interrupted there (a crash, a power cut).
class FolderSession {
 public:
  // Throws ArchiveError when the folder is busy or the rollback fails.
  explicit FolderSession(const std::filesystem::path& folder,
                         std::chrono::milliseconds patience = kDefaultLockPatience);

  const std::filesystem::path& folder() const { return folder_; }
  // The one line that tells the user what the rollback did; empty when there was none.
  std::string recovery_text() const;

 private:
  std::filesystem::path folder_;
  FolderLock lock_;
  Recovery recovery_;
};

}  // namespace trevanto
