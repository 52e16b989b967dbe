/*
 * Adds and replaces draws in a date-ordered archive of fixed-length records without loading it.
 * The constructor checks the file length and counts the records. add and replace find a draw's
 * place by binary search over dates read one at a time from the file and cached by key_at; they
 * queue the new bytes in new_bytes_, while pending_ and replaced_ record where each goes. Nothing
 * is written until commit. commit appends when no new draw goes before a stored record, or else
 * copies the file into a replacement with the new records spliced in. It then clears every queue
 * and cached date, so the object takes a new batch.
 */
#include "archive/archive_merge.h"

#include <algorithm>
#include <array>
#include <functional>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "archive/archive_error.h"
#include "archive/durable_file.h"
#include "archive/record_format.h"

namespace trevanto {
namespace {

// Large sequential reads when an insertion copies the archive into its replacement.
constexpr std::size_t kCopyBlockBytes = 1 << 16;

// Every failure becomes an ArchiveError naming the file: a path that cannot be queried, a
// directory or other non-regular file, or a size that cannot be read.
std::int64_t file_length(const std::filesystem::path& file) {
  std::error_code error;
  const auto status = std::filesystem::status(file, error);
  if (error) {
    throw ArchiveError(
        "Archivio \"" + path_text(file) + "\" assente o non leggibile: " + system_reason(error),
        file);
  }
  if (!std::filesystem::is_regular_file(status)) {
    throw ArchiveError("Archivio \"" + path_text(file) + "\" non utilizzabile: " +
                           (std::filesystem::is_directory(status) ? "è una cartella, non un file"
                                                                  : "non è un file normale"),
                       file);
  }
  const auto length = std::filesystem::file_size(file, error);
  if (error) {
    throw ArchiveError(
        "Archivio \"" + path_text(file) + "\" non leggibile: " + system_reason(error), file);
  }
  return static_cast<std::int64_t>(length);
}

}  // namespace

ArchiveMerge::ArchiveMerge(std::filesystem::path archive, int record_length)
    : archive_(std::move(archive)), record_length_(record_length) {
  const std::int64_t length = file_length(archive_);
  // For example 238 bytes at length 119 give 2 records; 240 bytes stop here, before any search
  // relies on record boundaries.
  if (length % record_length_ != 0) {
    throw ArchiveError("Archivio \"" + path_text(archive_) + "\" danneggiato: la lunghezza (" +
                           std::to_string(length) + " byte) non è un multiplo di " +
                           std::to_string(record_length_) + " byte",
                       archive_);
  }
  record_count_ = length / record_length_;
  open_dates();
}

void ArchiveMerge::open_dates() {
  // Unbuffered: each date the search needs costs one small read, not a whole buffer.
  dates_.rdbuf()->pubsetbuf(nullptr, 0);
  dates_.open(archive_, std::ios::binary);
  if (!dates_) {
    throw ArchiveError("Impossibile aprire l'archivio \"" + path_text(archive_) + "\"", archive_);
  }
}

// A date is read from the file only once. The last and first records have their own slots, the
// others go in keys_read_; with a single record, index 0 is stored and found as the newest.
DateKey ArchiveMerge::key_at(std::int64_t index) {
  // The newest record decides most draws, and the oldest starts every search: both are
  // kept apart from the map of the dates a search has read.
  if (index == record_count_ - 1 && newest_key_)
    return *newest_key_;
  if (index == 0 && oldest_key_)
    return *oldest_key_;
  if (const auto known = keys_read_.find(index); known != keys_read_.end())
    return known->second;
  char text[kDateTextLength];
  if (!dates_.is_open())
    open_dates();
  // clear() drops a fail or eof state left by an earlier read, which would otherwise make this
  // seek and read fail.
  dates_.clear();
  dates_.seekg(index * record_length_);
  dates_.read(text, kDateTextLength);
  if (dates_.gcount() != kDateTextLength) {
    throw ArchiveError("Lettura non riuscita dall'archivio \"" + path_text(archive_) + "\"",
                       archive_);
  }
  const auto date = parse_archive_date_text(std::string_view(text, kDateTextLength));
  if (!date) {
    throw ArchiveError(
        "Archivio \"" + path_text(archive_) + "\" danneggiato: data illeggibile (\"" +
            std::string(text, kDateTextLength) + "\") nel record " + std::to_string(index + 1),
        archive_);
  }
  const DateKey key = date_key(*date);
  if (index == record_count_ - 1)
    newest_key_ = key;
  else if (index == 0)
    oldest_key_ = key;
  else
    keys_read_.emplace(index, key);
  return key;
}

// Lower bound over the file's dates: with keys 10, 20, 30, key 20 gives 1, key 25 gives 2, and key
// 35 gives 3 (record_count_). It needs about log2(record_count_) calls to key_at.
std::int64_t ArchiveMerge::first_not_older(DateKey key) {
  std::int64_t low = 0;
  std::int64_t high = record_count_;
  while (low < high) {
    const std::int64_t middle = low + (high - low) / 2;
    if (key_at(middle) < key) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  return low;
}

// Returns nothing for a date already stored, else the index the draw goes before. When key is at
// most the last key, the search returns an index below record_count_, so key_at(position) is a
// real record.
std::optional<std::int64_t> ArchiveMerge::place_of(DateKey key) {
  // Most updates bring draws newer than the archive: the newest dates decide them.
  std::int64_t position = record_count_;
  if (record_count_ > 0 && key <= key_at(record_count_ - 1)) {
    position = first_not_older(key);
    if (key_at(position) == key)
      return std::nullopt;
  }
  check_order_around(position, key);
  return position;
}

// For position 5 the array holds records 3 and 4, the new key, then records 5 and 6, in file
// order, at most five keys. Near either end it holds fewer.
void ArchiveMerge::check_order_around(std::int64_t position, DateKey key) {
  // The search trusts the order of the records: where it is broken, the draw may
  // already be on the other side of the place found. Two records each side must be
  // in order, with the new date between them, or nothing is written.
  const std::int64_t first = std::max<std::int64_t>(0, position - 2);
  const std::int64_t last = std::min(record_count_, position + 2);
  std::array<DateKey, 5> keys{};
  std::size_t count = 0;
  for (std::int64_t index = first; index < last; ++index) {
    if (index == position)
      keys[count++] = key;
    // A neighbour whose date cannot be read is no draw of this date: the check of
    // the archive reports it, and the import does not stop for it.
    try {
      keys[count] = key_at(index);
      ++count;
    } catch (const ArchiveError&) {
    }
  }
  if (position == record_count_)
    keys[count++] = key;
  const auto end = keys.begin() + static_cast<std::ptrdiff_t>(count);
  // greater_equal makes an equal pair fail too, so two neighbours sharing a date also stop the
  // write.
  if (std::adjacent_find(keys.begin(), end, std::greater_equal<>()) == end)
    return;
  throw ArchiveError("Archivio \"" + path_text(archive_) +
                         "\" danneggiato: i record intorno al numero " +
                         std::to_string(std::max<std::int64_t>(position, 1)) +
                         " non sono in ordine di data (trevanto-cli check --repair può ripararlo)",
                     archive_);
}

ArchiveMerge::Outcome ArchiveMerge::add(DateKey key, std::string_view record) {
  return add(key, record, {});
}

// A length mismatch means the caller built the record wrongly, so it throws logic_error rather
// than ArchiveError.
ArchiveMerge::Outcome ArchiveMerge::add(DateKey key, std::string_view date_text,
                                        std::span<const std::string> numbers) {
  const std::size_t length = date_text.size() + numbers.size() * kNumberTextLength;
  if (length != static_cast<std::size_t>(record_length_)) {
    throw std::logic_error("record of the wrong length for " + path_text(archive_));
  }
  // place_of sees only the file, so a date already queued in this merge is caught here.
  if (pending_keys_.contains(key))
    return Outcome::kAlreadyPresent;
  const auto position = place_of(key);
  if (!position)
    return Outcome::kAlreadyPresent;

  // Checked as they are copied, two characters each by hand (not a library call
  // apiece): a number of any other width would shift every later byte of the archive.
  const std::size_t start = new_bytes_.size();
  new_bytes_.resize(start + length);
  char* out = std::copy(date_text.begin(), date_text.end(), new_bytes_.data() + start);
  for (const auto& number : numbers) {
    if (number.size() != kNumberTextLength || number[0] < '0' || number[0] > '9' ||
        number[1] < '0' || number[1] > '9') {
      // Cutting back to start makes a failed add leave new_bytes_ as it was; pending_keys_ and
      // pending_ are only touched after every number passed.
      new_bytes_.resize(start);
      throw std::logic_error("a number text is not two digits: \"" + number + "\"");
    }
    *out++ = number[0];
    *out++ = number[1];
  }
  pending_keys_.insert(key);
  pending_.push_back(NewRecord{key, *position, start});
  // Any draw that goes before a stored record makes commit rewrite the whole file; otherwise the
  // queued draws are appended.
  if (*position < record_count_) {
    needs_rewrite_ = true;
    return Outcome::kInserted;
  }
  return Outcome::kAppended;
}

// Carries the length before the merge, record_count_ times record_length_. New draws' keys are
// listed only when commit will rewrite the file, and each replaced record keeps its old bytes.
ArchiveUndo ArchiveMerge::undo() const {
  ArchiveUndo undo{
      path_text(archive_.filename()), record_length_, record_count_ * record_length_, {}};
  if (needs_rewrite_) {
    for (const auto& record : pending_)
      undo.inserted.push_back(record.key);
  }
  for (const auto& record : replaced_)
    undo.replaced.push_back(ReplacedRecord{record.key, record.old_record});
  return undo;
}

std::string ArchiveMerge::read_record(std::int64_t index) {
  std::string record(static_cast<std::size_t>(record_length_), '\0');
  if (!dates_.is_open())
    open_dates();
  dates_.clear();
  dates_.seekg(index * record_length_);
  dates_.read(record.data(), record_length_);
  if (dates_.gcount() != record_length_) {
    throw ArchiveError("Lettura non riuscita dall'archivio \"" + path_text(archive_) + "\"",
                       archive_);
  }
  return record;
}

// Queued replacements are searched first, then queued new draws, then the file, so a date changed
// earlier in this merge gives the queued bytes.
std::optional<std::string> ArchiveMerge::stored_record(DateKey key) {
  for (const auto& record : replaced_) {
    if (record.key == key)
      return std::string(text_of(record));
  }
  if (pending_keys_.contains(key)) {
    for (const auto& record : pending_) {
      if (record.key == key)
        return std::string(text_of(record));
    }
  }
  if (record_count_ == 0)
    return std::nullopt;
  const std::int64_t position =
      key > key_at(record_count_ - 1) ? record_count_ : first_not_older(key);
  if (position >= record_count_ || key_at(position) != key)
    return std::nullopt;
  return read_record(position);
}

// Each date may be replaced once per merge, never one queued by add, and only when it is already
// in the file. Returns the bytes it had.
std::string ArchiveMerge::replace(DateKey key, std::string_view record) {
  if (record.size() != static_cast<std::size_t>(record_length_))
    throw std::logic_error("record of the wrong length for " + path_text(archive_));
  if (pending_keys_.contains(key) ||
      std::any_of(replaced_.begin(), replaced_.end(),
                  [&](const Replaced& replaced) { return replaced.key == key; }))
    throw std::logic_error("a date replaced twice in one merge of " + path_text(archive_));
  const std::int64_t position =
      record_count_ == 0 || key > key_at(record_count_ - 1) ? record_count_ : first_not_older(key);
  if (position >= record_count_ || key_at(position) != key) {
    throw ArchiveError("L'archivio \"" + path_text(archive_) +
                           "\" non ha l'estrazione da sostituire (" +
                           display_date(date_of_key(key)) + ")",
                       archive_);
  }
  std::string old_record = read_record(position);
  const std::size_t offset = new_bytes_.size();
  new_bytes_ += record;
  replaced_.push_back(Replaced{key, position, old_record, offset});
  needs_rewrite_ = true;
  return old_record;
}

void ArchiveMerge::reserve(std::size_t draws) {
  pending_.reserve(pending_.size() + draws);
  pending_keys_.reserve(pending_keys_.size() + draws);
  new_bytes_.reserve(new_bytes_.size() + draws * static_cast<std::size_t>(record_length_));
}

std::string_view ArchiveMerge::text_of(const NewRecord& record) const {
  return std::string_view(new_bytes_)
      .substr(record.offset, static_cast<std::size_t>(record_length_));
}

std::string_view ArchiveMerge::text_of(const Replaced& record) const {
  return std::string_view(new_bytes_)
      .substr(record.offset, static_cast<std::size_t>(record_length_));
}

// Places are lower bounds in one sorted file, so sorting by key also orders older_records. This
// lets rewrite_with_pending copy forward in a single pass.
void ArchiveMerge::sort_pending() {
  std::sort(pending_.begin(), pending_.end(),
            [](const NewRecord& a, const NewRecord& b) { return a.key < b.key; });
}

void ArchiveMerge::commit(Flush flush) {
  if (!has_changes())
    return;
  // The archive must still be the file the dates were read from.
  if (file_length(archive_) != record_count_ * record_length_) {
    throw ArchiveError(
        "L'archivio \"" + path_text(archive_) + "\" è cambiato durante l'aggiornamento", archive_);
  }
  // No handle of ours may stay on the archive while it is replaced: Windows refuses
  // to rename over an open file.
  dates_.close();
  sort_pending();
  if (needs_rewrite_) {
    rewrite_with_pending(flush);
  } else {
    // Any Flush other than kToDisk becomes kNone for an append; a rewrite takes the value as
    // given.
    append_pending(flush == Flush::kToDisk ? Flush::kToDisk : Flush::kNone);
  }
  // Replacements leave the count as it is. The cached dates are dropped because insertions shift
  // the indices they were kept under.
  record_count_ += static_cast<std::int64_t>(pending_.size());
  pending_.clear();
  replaced_.clear();
  pending_keys_.clear();
  new_bytes_.clear();
  keys_read_.clear();
  newest_key_.reset();
  oldest_key_.reset();
  needs_rewrite_ = false;
}

void ArchiveMerge::append_pending(Flush flush) {
  std::string bytes;
  bytes.reserve(pending_.size() * static_cast<std::size_t>(record_length_));
  for (const auto& record : pending_)
    bytes += text_of(record);
  append_to_file(archive_, bytes, flush);
}

// One forward pass copies the archive into a ReplacementFile, splicing in pending_ (sorted by key)
// and replaced_ (sorted here by index). replacement.commit() then puts the result in the archive's
// place. copied_records is the next source record to copy.
void ArchiveMerge::rewrite_with_pending(Flush flush) {
  std::ifstream source(archive_, std::ios::binary);
  if (!source) {
    throw ArchiveError("Impossibile aprire l'archivio \"" + path_text(archive_) + "\"", archive_);
  }
  ReplacementFile replacement(archive_.parent_path() / kArchiveTemporaryName, archive_, flush);
  std::vector<char> block(kCopyBlockBytes);
  std::int64_t copied_records = 0;

  // Copies the file's records up to (not including) record `end`.
  auto copy_until = [&](std::int64_t end) {
    // For example, copied_records 3 and end 5 at length 119 copy 238 bytes in one chunk.
    std::int64_t bytes_left = (end - copied_records) * record_length_;
    while (bytes_left > 0) {
      const auto chunk = static_cast<std::streamsize>(
          std::min<std::int64_t>(bytes_left, static_cast<std::int64_t>(block.size())));
      source.read(block.data(), chunk);
      if (source.gcount() != chunk) {
        throw ArchiveError("Lettura non riuscita dall'archivio \"" + path_text(archive_) + "\"",
                           archive_);
      }
      replacement.write(std::string_view(block.data(), static_cast<std::size_t>(chunk)));
      bytes_left -= chunk;
    }
    copied_records = end;
  };

  // The new draws and the replaced records, in the order of the file: a draw that goes
  // before record i comes before i's replacement.
  std::sort(replaced_.begin(), replaced_.end(),
            [](const Replaced& a, const Replaced& b) { return a.index < b.index; });
  auto next_replaced = replaced_.begin();
  auto replace_until = [&](std::int64_t end) {
    // Each replaced record is read instead of copied, checked against the bytes read earlier, and
    // its new bytes are written in its place; copied_records then steps past it.
    for (; next_replaced != replaced_.end() && next_replaced->index < end; ++next_replaced) {
      copy_until(next_replaced->index);
      // The record must still be the one that was read: the file is not another's.
      std::string old_record(static_cast<std::size_t>(record_length_), '\0');
      source.read(old_record.data(), record_length_);
      if (source.gcount() != record_length_ || old_record != next_replaced->old_record) {
        throw ArchiveError(
            "L'archivio \"" + path_text(archive_) + "\" è cambiato durante l'aggiornamento",
            archive_);
      }
      replacement.write(text_of(*next_replaced));
      copied_records = next_replaced->index + 1;
    }
  };
  // Each new draw is written just before stored record older_records; draws with the same place
  // come out in key order.
  for (const auto& record : pending_) {
    replace_until(record.older_records);
    copy_until(record.older_records);
    replacement.write(text_of(record));
  }
  // Then comes the rest: replacements after the last new draw, and the tail of the file.
  replace_until(record_count_);
  copy_until(record_count_);
  source.close();
  replacement.commit();
}

}  // namespace trevanto
