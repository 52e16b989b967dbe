#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace trevanto {

// What an import needs to know about the archive a draw goes into.
struct ArchiveFormat {
  std::string name;       // "00", "10" or "SE"
  int wheels = 0;         // Lotto wheels per record (0 for SuperEnalotto)
  int number_count = 0;   // two-digit numbers per record: 55, 50 or 8
  int record_length = 0;  // 119, 109 or 25
};

// The Lotto archive to read and write: "00" (eleven wheels) whenever it is in the
// folder, else "10" (ten wheels); nothing when neither is there. With both present
// only "00" is ever touched.
std::optional<ArchiveFormat> select_lotto_archive(bool has_archive_00, bool has_archive_10);

ArchiveFormat super_enalotto_archive();

// The wheels of a Lotto archive by its name: 10 for "10", else 11.
int lotto_wheels_of(std::string_view archive_name);

}  // namespace trevanto
