#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "archive/date_key.h"

namespace trevanto {

// The largest archive read whole into memory (the real Lotto history is under 1 MB).
inline constexpr std::size_t kLargestArchiveBytes = 256u << 20;

// One whole record of an archive's bytes, with its date key when the date is readable.
struct RecordView {
  std::string_view bytes;
  std::optional<DateKey> key;
};

// The whole records of an archive's bytes, in file order; a torn last record is left
// out (bytes.size() % record_length tells how much of it there is).
std::vector<RecordView> records_of(std::string_view bytes, int record_length);

// Every whole record of an archive by its date, read in one go: for comparing an
// archive with another source date by date. Records whose date cannot be read are
// left out; a torn last record is counted in `trailing_bytes`, not read.
struct StoredRecords {
  std::unordered_map<DateKey, std::string> by_date;
  std::size_t trailing_bytes = 0;
};

// Throws ArchiveError when the file cannot be read.
StoredRecords read_records_by_date(const std::filesystem::path& file, int record_length);

}  // namespace trevanto
