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

// An ASCII letter in small letters; any other byte as it is (names, headers and
// settings compare their ASCII letters without case, whatever the locale says).
inline char ascii_lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The text with its ASCII letters in small letters and every other byte as it was.
inline std::string ascii_lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower)
    c = ascii_lower(c);
  return lower;
}

// Whether two texts are the same but for the case of their ASCII letters.
inline bool equal_ignoring_ascii_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size())
    return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (ascii_lower(a[i]) != ascii_lower(b[i]))
      return false;
  }
  return true;
}

}  // namespace trevanto
