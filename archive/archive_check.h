#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "archive/archive_format.h"

namespace trevanto {

// A fault found in an archive or its delay files, as one line for the user.
// `repairable` when repair_archive() (or a rebuild of the delay files) mends it
// without guessing: a torn last record, records out of date order, a record that
// repeats another byte for byte, stale delay files. A date stored twice with different
// numbers, an unreadable date or a bad number is left for the user.
struct ArchiveProblem {
  std::string text;
  bool repairable = false;
};

// Checks every record of the archive file: whole records, calendar dates strictly
// increasing, every number 1-90 (or "00" for a whole absent Lotto wheel), no number
// twice in a wheel nor among SuperEnalotto's six, JOLLY not among the six. Throws
// ArchiveError only when the file cannot be read.
std::vector<ArchiveProblem> check_archive(const std::filesystem::path& file,
                                          const ArchiveFormat& format);

// Compares the delay files beside a Lotto archive with what they should hold.
std::vector<ArchiveProblem> check_delay_files(const std::filesystem::path& lotto_archive,
                                              const ArchiveFormat& format);

// Mends what check_archive() calls repairable: cuts a torn last record, puts the
// records in date order, drops records that repeat another byte for byte. First a
// copy of the archive as it was is written and flushed beside it, named
// "NAME.copia-YYYY-MM-DD" (with "-2", "-3", … when that name is taken); then the
// archive is replaced in one step. Returns the copy's name, or nothing when the
// archive needed no change. Records with unreadable dates make the order unknowable:
// the archive is then only cut back to whole records.
std::string repair_archive(const std::filesystem::path& file, const ArchiveFormat& format,
                           const std::string& today);

}  // namespace trevanto
