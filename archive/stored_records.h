#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <unordered_map>

#include "archive/date_key.h"

namespace trevanto {

// The largest archive read whole into memory (the real Lotto history is under 1 MB).
inline constexpr std::size_t kLargestArchiveBytes = 256u << 20;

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
