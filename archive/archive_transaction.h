#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "archive/archive_merge.h"
#include "archive/folder_session.h"

namespace trevanto {

// One all-or-nothing step of an import (one update file, or one run of a results
// text): the new draws of its archives and the new value of the draw counter "14".
//
// commit() first records in the rollback journal how to undo the step and flushes it;
// then it writes and flushes the archives and "14"; the journal goes last. A failure
// on the way takes the files back at once; a crash or a power cut leaves the journal
// for the next run, which takes them back before anything else. When a Lotto archive
// is part of the step, its delay files are marked stale first.
//
// It works in the folder of the session that holds the folder's lock, so the lock, the
// journal and the files always share one folder.
class ArchiveTransaction {
 public:
  explicit ArchiveTransaction(const FolderSession& session) : folder_(session.folder()) {}

  enum class Game { kLotto, kSuperEnalotto };

  // A merge with nothing to write is left out.
  void include(ArchiveMerge& merge, Game game);
  // The counter's file, its content as read before anything changed, and its new value.
  void set_counter(std::filesystem::path file, std::string old_content, std::int64_t new_value);

  // Throws ArchiveError (after taking the files back) when a write fails. The
  // journal's removal is made durable by the next step or by finish_import_steps().
  void commit();

 private:
  std::filesystem::path folder_;
  std::vector<ArchiveMerge*> merges_;
  bool touches_lotto_ = false;
  struct Counter {
    std::filesystem::path file;
    std::string old_content;
    std::int64_t new_value = 0;
  };
  std::optional<Counter> counter_;
};

// Makes the end of the last step durable: called before anything that relies on the
// steps being final (deleting the update files they came from).
void finish_import_steps(const std::filesystem::path& folder);

}  // namespace trevanto
