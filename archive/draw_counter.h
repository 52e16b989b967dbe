#pragma once

#include <cstdint>
#include <filesystem>

namespace trevanto {

// The draw counter file "14": one line holding a whole number, which grows by one for
// every Lotto draw an import adds. The companion programs read it.

// The number in the file; blanks around it are ignored. Throws ArchiveError when the
// file cannot be read or holds no number, so a damaged counter is never reset.
std::int64_t read_draw_counter(const std::filesystem::path& file);

// Writes the number as " <digits>" CR LF, replacing the file in one step.
void write_draw_counter(const std::filesystem::path& file, const std::filesystem::path& temporary,
                        std::int64_t value);

}  // namespace trevanto
