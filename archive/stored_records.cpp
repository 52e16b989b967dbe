#include "archive/stored_records.h"

#include "archive/durable_file.h"

namespace trevanto {

StoredRecords read_records_by_date(const std::filesystem::path& file, int record_length) {
  const std::string bytes = read_small_file(file, kLargestArchiveBytes);
  const auto length = static_cast<std::size_t>(record_length);
  StoredRecords records;
  records.trailing_bytes = bytes.size() % length;
  records.by_date.reserve(bytes.size() / length);
  for (std::size_t at = 0; at + length <= bytes.size(); at += length) {
    const std::string_view record = std::string_view(bytes).substr(at, length);
    if (const auto date = parse_archive_date_text(record.substr(0, kDateTextLength)))
      records.by_date.emplace(date_key(*date), std::string(record));
  }
  return records;
}

}  // namespace trevanto
