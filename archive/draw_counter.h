#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "archive/durable_file.h"

namespace trevanto {

// The draw counter file "14": one line holding a whole number, which grows by one for
// every Lotto draw an import adds. The companion programs read it.

// The number in the file's text; blanks around it are ignored. Throws ArchiveError
// naming `file` when the text holds no number, so a damaged counter is never reset.
std::int64_t parse_draw_counter(const std::string& content, const std::filesystem::path& file);

// The number in the file. Throws ArchiveError when the file cannot be read (a folder
// in its place included) or holds no number.
std::int64_t read_draw_counter(const std::filesystem::path& file);

// The counter grown by `added`. Throws ArchiveError instead of wrapping past the
// largest value the file can hold.
std::int64_t grown_draw_counter(std::int64_t value, std::int64_t added,
                                const std::filesystem::path& file);

// " <digits>" CR LF, as the file holds it.
std::string format_draw_counter(std::int64_t value);

// Writes the number, replacing the file in one step (`flush` as for a replacement).
void write_draw_counter(const std::filesystem::path& file, const std::filesystem::path& temporary,
                        std::int64_t value, Flush flush = Flush::kToDisk);

}  // namespace trevanto
