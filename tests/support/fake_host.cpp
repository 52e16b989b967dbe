/*
 * Helpers for FakeHost and the tests: a zero-wait probe of an import folder's lock, and the two
 * closing messages tests expect.
 */
#include "tests/support/fake_host.h"

#include <chrono>

#include "archive/folder_lock.h"

namespace trevanto::test {

bool folder_is_free(const std::filesystem::path& folder) {
  try {
    // The lock is released again as `lock` leaves scope.
    FolderLock lock(folder, std::chrono::milliseconds(0));
    return true;
  } catch (const ArchiveError&) {
    return false;
  }
}

ShownMessage archive_trouble_message() {
  return {kArchiveTroubleText, kArchiveTroubleTitle, MessageIcon::kExclamation};
}

ShownMessage success_message() {
  return {kSuccessText, kTitle, MessageIcon::kInformation};
}

}  // namespace trevanto::test
