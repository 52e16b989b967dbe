/*
 * Runs when the window starts, and takes the folder's lock only when a rollback journal or stale
 * delay files are found. The session and the rebuild run inside the try block, so the folder is
 * free before `held` shows the messages as the function returns.
 */
#include "import/folder_recovery.h"

#include <chrono>

#include "archive/delay_files.h"
#include "archive/folder_lock.h"
#include "archive/rollback_journal.h"
#include "import/delay_rebuild.h"
#include "import/held_folder.h"

namespace trevanto {

void finish_interrupted_import(WindowState& state, MessageBoxes& messages) {
  if (state.archive_folder.empty())
    return;
  std::error_code error;
  if (!std::filesystem::exists(state.archive_folder / kJournalFileName, error) &&
      !delay_files_need_rebuild(state.archive_folder))
    return;
  // What is said waits until the folder is free again.
  HeldMessages held(messages);
  try {
    // A zero wait makes a folder held elsewhere fail at once; that failure is caught below and
    // dropped without a message.
    FolderSession session(state.archive_folder, std::chrono::milliseconds(0));
    announce_recovery(held, session);
    if (delay_files_need_rebuild(state.archive_folder))
      aggiorna_ritardi(state, held);
  } catch (const FolderBusyError&) {
  } catch (const std::exception& failure) {
    show_archive_failure(held, describe_failure(failure));
  }
}

}  // namespace trevanto
