#include "archive/archive_transaction.h"

#include <vector>

#include "archive/archive_error.h"
#include "archive/delay_files.h"
#include "archive/draw_counter.h"
#include "archive/durable_file.h"
#include "archive/os_file.h"
#include "archive/record_format.h"
#include "archive/rollback_journal.h"

namespace trevanto {

void ArchiveTransaction::include(ArchiveMerge& merge, Game game) {
  if (!merge.has_changes())
    return;
  merges_.push_back(&merge);
  if (game == Game::kLotto)
    touches_lotto_ = true;
}

void ArchiveTransaction::set_counter(std::filesystem::path file, std::string old_content,
                                     std::int64_t new_value) {
  counter_ = Counter{std::move(file), std::move(old_content), new_value};
}

void ArchiveTransaction::commit() {
  if (merges_.empty())
    return;
  Journal journal;
  for (const ArchiveMerge* merge : merges_)
    journal.archives.push_back(merge->undo());
  if (counter_)
    journal.counter = CounterUndo{path_text(counter_->file.filename()), counter_->old_content};

  const bool marked_before = delay_files_marked_stale(folder_);
  if (touches_lotto_)
    mark_delay_files_stale(folder_);
  write_journal(folder_, journal);
  bool one_wait = false;
  try {
    // The archives and "14" written (a file replaced by a rename has its bytes on the
    // disk first), then one wait for the disk for the rest, appended bytes and names,
    // before the journal goes; where the system has no such wait, each file's bytes,
    // then the folder.
    std::vector<std::filesystem::path> written;
    for (ArchiveMerge* merge : merges_) {
      merge->commit(Flush::kBytesOnly);
      written.push_back(merge->file());
    }
    if (counter_) {
      write_draw_counter(counter_->file, folder_ / std::string(kDrawCounterTemporaryName),
                         counter_->new_value, Flush::kBytesOnly);
    }
    one_wait = flush_file_system(folder_);
    if (!one_wait) {
      for (const auto& file : written)
        flush_existing_file(file);
      flush_folder(folder_);
    }
  } catch (...) {
    // The step failed half-way: take back what was written, so the folder is as it was
    // before the step. If even that fails, the journal stays for the next run.
    try {
      roll_back(folder_, journal);
      // Neither removal waits for the disk: a journal that a cut brings back only
      // takes back, at the next start, what is already taken back; a mark, only
      // rebuilds the same delay files.
      remove_file(folder_ / kJournalFileName);
      // Nothing changed, so the delay files still follow the archive.
      if (touches_lotto_ && !marked_before)
        remove_file(folder_ / kStaleDelaysFileName);
    } catch (const std::exception&) {
    }
    throw;
  }
  // Not flushed here: should the power go and the removal be lost, the journal only
  // takes back a step whose update file is still there. The next step's journal, or
  // the import's end (before any update file is deleted), makes it last. Where no
  // removal can be made to last (Windows), the journal is emptied first, on the disk:
  // an empty journal undoes nothing, whatever a cut keeps of its removal.
  if (!one_wait)
    empty_file(folder_ / kJournalFileName);
  remove_file(folder_ / kJournalFileName);
}

void finish_import_steps(const std::filesystem::path& folder) {
  // On Windows there is nothing to flush: the journals were emptied on the disk.
  flush_folder(folder);
}

}  // namespace trevanto
