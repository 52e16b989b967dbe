/*
 * Takes the folder's lock by opening or creating the lock file and trying its lock every 50 ms
 * until it succeeds or `patience` runs out. A try that returns an error code throws ArchiveError
 * at once. A try that only finds the lock held keeps waiting, and FolderBusyError is thrown after
 * the deadline.
 */
#include "archive/folder_lock.h"

#include <thread>

#include "archive/archive_error.h"

namespace trevanto {

FolderLock::FolderLock(const std::filesystem::path& folder, std::chrono::milliseconds patience) {
  const std::filesystem::path file = folder / kLockFileName;
  std::error_code error;
  file_ = OsFile::open_or_create(file, error);
  if (!file_.is_open()) {
    throw ArchiveError(
        "Impossibile creare il file di blocco \"" + path_text(file) + "\": " + system_reason(error),
        file);
  }
  const auto give_up = std::chrono::steady_clock::now() + patience;
  for (;;) {
    if (file_.try_lock(error))
      return;
    if (error) {
      throw ArchiveError(
          "Impossibile bloccare il file \"" + path_text(file) + "\": " + system_reason(error),
          file);
    }
    // The deadline is checked after a failed try, so a zero patience still makes one attempt.
    if (std::chrono::steady_clock::now() >= give_up)
      break;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  throw FolderBusyError(std::string(kFolderBusyText) + " nella cartella \"" + path_text(folder) +
                            "\" (un'altra finestra di TREVANTO o trevanto-cli). Riprovare al "
                            "termine: nessun archivio è stato modificato.",
                        folder);
}

}  // namespace trevanto
