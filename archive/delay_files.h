#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "archive/archive_format.h"

namespace trevanto {

// The per-wheel delay files the companion programs read: for each wheel k of the
// Lotto archive (0 BARI ... 9 VENEZIA, 10 NAZIONALE), a file named "k" in the archive
// folder holding, for the numbers 1 to 90 in order, how many draws have passed on that
// wheel since the number last came out ("0" when it is in the newest draw), or "**"
// when it is in none of the stored draws. Each entry ends with LF; nothing else is in
// the file.

inline constexpr const char* kDelayTemporaryName = "ritardi._2_";

// Present while the delay files may not follow the archive: made before a Lotto
// archive changes, removed once they are rebuilt. Every import that finds it rebuilds
// them, so a failed or interrupted rebuild never leaves them stale for good.
inline constexpr const char* kStaleDelaysFileName = "ritardi.da-ricostruire";
inline constexpr const char* kStaleDelaysTemporaryName = "ritardi.da-ricostruire._2_";

// What the delay files of `archive` should hold, wheel by wheel ("0" first), computed
// as rebuild_delay_files() does. Throws ArchiveError as it does.
std::vector<std::string> expected_delay_files(const std::filesystem::path& archive_file,
                                              const ArchiveFormat& archive);

// True when `file` may be replaced by a delay file: it is not there, or it holds only
// what delay files hold (digits, "**", line ends). Anything else (a ten-wheel archive,
// even one with a stray line end) is the user's data.
bool replaceable_by_delays(const std::filesystem::path& file);

void mark_delay_files_stale(const std::filesystem::path& folder);
bool delay_files_marked_stale(const std::filesystem::path& folder);

// True when the text is a whole delay file: 90 lines, each digits or "**", each ended
// by LF.
bool is_delay_file_text(std::string_view text);

// True when a delay file of the folder's Lotto archive ("00", else "10") is not whole
// (empty, cut short, zeros: what a power cut leaves), or is missing beside others. A
// "10" beside "00" that holds something else than a delay file is the user's data.
bool delay_files_damaged(const std::filesystem::path& folder);

// Marked stale or damaged: every start rebuilds them.
bool delay_files_need_rebuild(const std::filesystem::path& folder);

// The content of one delay file for the given delays (-1 for never drawn).
std::string format_delay_file(const std::vector<int>& delays);

// Rebuilds the delay files of every wheel of `archive` (its format chosen as for the
// imports) from the archive file `archive_file`, reading it once, newest record first,
// and only as far back as it takes to see all 90 numbers of every wheel (or to its
// first record). Each file is replaced whole. Returns the names written.
//
// Throws ArchiveError when the archive cannot be read, its length is not a whole
// number of records, a number in it is above 90, or a delay file cannot be written;
// the files written before the failure keep their new content.
//
// The eleven-wheel archive's NAZIONALE file is named "10", like the ten-wheel
// archive: a file "10" is replaced only when it is a delay file (digits, "**" and line
// ends), never when it may be an archive; it is then left out of the names returned.
// Once every file is written, the stale mark is removed.
std::vector<std::string> rebuild_delay_files(const std::filesystem::path& archive_file,
                                             const ArchiveFormat& archive);

}  // namespace trevanto
