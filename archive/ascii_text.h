#pragma once

#include <string>
#include <string_view>

namespace trevanto {

// The text with its ASCII letters in capitals and every other byte as it was: the
// readers compare words with the archive's upper-case names, and a UTF-8 letter such
// as "ì" must keep its bytes intact.
inline std::string ascii_upper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z')
      c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

// The text with its ASCII letters in small letters and every other byte as it was.
inline std::string ascii_lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z')
      c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

}  // namespace trevanto
