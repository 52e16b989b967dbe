#pragma once

#include <chrono>
#include <filesystem>

#include "archive/archive_error.h"
#include "archive/os_file.h"

namespace trevanto {

// One import at a time per archive folder. The lock is the operating system's lock on
// the file "trevanto.lock" in the folder (flock on Linux, LockFileEx on Windows), not
// the file's existence: the system lets go of it when the process ends, however it
// ends, so a crash never leaves the folder locked. The file itself stays.
inline constexpr const char* kLockFileName = "trevanto.lock";
inline constexpr const char* kFolderBusyText = "Un altro aggiornamento degli archivi è in corso";

inline constexpr std::chrono::milliseconds kDefaultLockPatience = std::chrono::seconds(5);

// The failure when another import still holds the folder.
class FolderBusyError : public ArchiveError {
 public:
  using ArchiveError::ArchiveError;
};

class FolderLock {
 public:
  // Waits up to `patience` for the lock. Throws ArchiveError when another import still
  // holds it then (the message begins with kFolderBusyText), or when the lock file
  // cannot be created.
  explicit FolderLock(const std::filesystem::path& folder,
                      std::chrono::milliseconds patience = kDefaultLockPatience);
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

 private:
  OsFile file_;
};

}  // namespace trevanto
