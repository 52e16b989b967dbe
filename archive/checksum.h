#pragma once

#include <cstdint>
#include <string_view>

namespace trevanto {

// FNV-1a over 64 bits: enough to tell a whole file from a cut or altered one, with no
// library behind it (the journal's last line, the saved history's copy).
inline std::uint64_t checksum(std::string_view bytes) {
  std::uint64_t hash = 14695981039346656037ull;
  for (const unsigned char c : bytes) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  return hash;
}

}  // namespace trevanto
