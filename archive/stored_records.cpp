/*
 * Splits an archive's bytes into fixed-length records and indexes the readable ones by date key.
 * read_records_by_date reads the whole file, up to kLargestArchiveBytes, and copies each dated
 * record out of the views that records_of gives, because those views point into bytes that live
 * only for that call.
 */
#include "archive/stored_records.h"

#include "archive/durable_file.h"

namespace trevanto {

std::vector<RecordView> records_of(std::string_view bytes, int record_length) {
  const auto length = static_cast<std::size_t>(record_length);
  std::vector<RecordView> records;
  records.reserve(bytes.size() / length);
  // The condition stops before a torn tail. With 25 bytes and a length of 10, records start at 0
  // and 10, and the last 5 bytes are not read.
  for (std::size_t at = 0; at + length <= bytes.size(); at += length) {
    const std::string_view record = bytes.substr(at, length);
    const auto date = parse_archive_date_text(record.substr(0, kDateTextLength));
    records.push_back(RecordView{record, date ? std::optional(date_key(*date)) : std::nullopt});
  }
  return records;
}

StoredRecords read_records_by_date(const std::filesystem::path& file, int record_length) {
  const std::string bytes = read_small_file(file, kLargestArchiveBytes);
  StoredRecords records;
  records.trailing_bytes = bytes.size() % static_cast<std::size_t>(record_length);
  for (const RecordView& record : records_of(bytes, record_length)) {
    // emplace does not overwrite, so when two records share a date the first one in file order is
    // kept.
    if (record.key)
      records.by_date.emplace(*record.key, std::string(record.bytes));
  }
  return records;
}

}  // namespace trevanto
