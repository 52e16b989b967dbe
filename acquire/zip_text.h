#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace trevanto {

// The one text file inside a zip archive, as the operator publishes its Lotto
// history: the zip's directory is read here, the data is inflated by zlib and its CRC
// checked. Throws ArchiveError naming `file` when the bytes are not a zip, hold no
// file or more than one, use a compression other than "stored" or "deflate", or are
// damaged.
std::string read_single_file_from_zip(std::string_view bytes, const std::filesystem::path& file);

// True when the bytes begin as a zip archive does.
bool looks_like_zip(std::string_view bytes);

}  // namespace trevanto
