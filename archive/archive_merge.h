#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "archive/date_key.h"
#include "archive/date_key_set.h"
#include "archive/durable_file.h"
#include "archive/rollback_journal.h"

namespace trevanto {

// The ordered merge of new draws into one archive file.
//
// A draw is "already present" only when its date key is really in the archive, or
// among the draws added to this merge before it; then nothing of it is ever written.
// Any other draw is placed in date order: after the newest record, between two
// records, before the oldest one, or as the first record of an empty archive. The
// outcome of every draw is exactly that of merging the draws one at a time.
//
// A draw the archive holds with other numbers is never overwritten by add(); only
// replace() changes it, on the user's word or the official history's.
//
// Nothing is written until commit(), which writes the archive once: a single append
// when every new draw is newer than the archive's newest record, otherwise (an older
// draw, a replacement) a complete new archive built in "10._2_" and renamed over the
// old one. A failure leaves the archive byte for byte as it was.
//
// The archive is read only where needed: the newest record's date, and for an older
// draw the dates a binary search visits. An archive that is missing, whose length is
// not a whole number of records, or whose date cannot be read where the search looks
// is refused with ArchiveError before anything is written.
class ArchiveMerge {
 public:
  enum class Outcome { kAlreadyPresent, kAppended, kInserted };

  ArchiveMerge(std::filesystem::path archive, int record_length);
  ArchiveMerge(const ArchiveMerge&) = delete;
  ArchiveMerge& operator=(const ArchiveMerge&) = delete;

  // `record` must be exactly one record long and start with the draw's date text.
  Outcome add(DateKey key, std::string_view record);

  // The same for a record given as its date text followed by its number texts, each
  // exactly two digits (anything else is refused); the pieces are only copied when
  // the draw is new.
  Outcome add(DateKey key, std::string_view date_text, std::span<const std::string> numbers);

  // Puts `record` (of the same date) in place of the record the archive holds for the
  // date, and gives back the record it replaces. Throws ArchiveError when the archive
  // does not hold the date; a date added to this merge, or replaced already, is a fault
  // of the caller.
  std::string replace(DateKey key, std::string_view record);

  // The record the archive (or this merge, before its commit) holds for the date, or
  // nothing when the date is not there.
  std::optional<std::string> stored_record(DateKey key);

  // Makes room for `draws` more new draws, so a large import does not grow its
  // buffers step by step.
  void reserve(std::size_t draws);

  // Writes the draws added since the last commit. Does nothing when there are none.
  // `flush` kToDisk: everything on the disk when it returns. kBytesOnly: a rewritten
  // archive's bytes reach the disk before its rename (a rename of bytes not yet there
  // could leave an empty archive), while appended bytes and the name are left to the
  // caller's flush.
  void commit(Flush flush = Flush::kToDisk);

  // What the rollback journal needs to take the archive back from the coming commit.
  ArchiveUndo undo() const;
  const std::filesystem::path& file() const { return archive_; }

  std::int64_t record_count() const { return record_count_; }
  // New draws waiting for the commit, and whether anything is (replacements too).
  std::size_t pending_count() const { return pending_.size(); }
  bool has_changes() const { return !pending_.empty() || !replaced_.empty(); }

 private:
  struct NewRecord {
    DateKey key;
    std::int64_t older_records;  // how many records of the file come before it
    std::size_t offset;          // where its bytes start in new_bytes_
  };
  struct Replaced {
    DateKey key;
    std::int64_t index;  // the record of the file it replaces
    std::string old_record;
    std::size_t offset;  // where its new bytes start in new_bytes_
  };

  // Where a new draw goes in the file, or nothing when its date is already there.
  std::optional<std::int64_t> place_of(DateKey key);
  // Throws ArchiveError when the records around `position` are out of date order.
  void check_order_around(std::int64_t position, DateKey key);
  std::string_view text_of(const NewRecord& record) const;
  std::string_view text_of(const Replaced& record) const;
  std::string read_record(std::int64_t index);
  void sort_pending();
  void open_dates();
  DateKey key_at(std::int64_t index);
  std::int64_t first_not_older(DateKey key);  // binary search over the file's records
  void append_pending(Flush flush);
  void rewrite_with_pending(Flush flush);

  std::filesystem::path archive_;
  int record_length_;
  std::int64_t record_count_ = 0;
  std::ifstream dates_;
  std::unordered_map<std::int64_t, DateKey> keys_read_;
  std::optional<DateKey> newest_key_;
  std::optional<DateKey> oldest_key_;
  std::vector<NewRecord> pending_;
  std::vector<Replaced> replaced_;
  DateKeySet pending_keys_;
  std::string new_bytes_;  // the new records, one after the other, in arrival order
  bool needs_rewrite_ = false;
};

}  // namespace trevanto
