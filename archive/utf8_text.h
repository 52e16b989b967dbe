#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace trevanto {

// Text from outside (a server's answer, an address typed or kept, a folder's name, a
// line of a file) as it may enter a message, a log line, a desktop notice or the
// terminal: valid UTF-8, each byte that is not part of a valid character shown as "?".
// The desktop's message bus refuses anything else, and a log must stay readable.

// The code point of the valid UTF-8 character that starts at `at`, and its length in
// bytes; a length of 0 where none does (a stray or missing continuation byte, an
// overlong form, a surrogate, a point beyond Unicode).
struct Utf8Character {
  char32_t point = 0;
  std::size_t length = 0;
};
Utf8Character utf8_character_at(std::string_view text, std::size_t at);

bool is_valid_utf8(std::string_view text);

// Valid UTF-8; line breaks and tabs kept, other control characters shown as "?".
std::string valid_utf8(std::string_view text);

// One line of foreign text: valid UTF-8, line breaks and tabs as blanks, cut at a
// character's boundary to at most `limit` bytes ("…" marks a cut and counts in them).
std::string foreign_text(std::string_view text, std::size_t limit = std::string_view::npos);

// Cuts valid UTF-8 text to at most `limit` bytes at a character's boundary; "…" marks
// the cut and counts in the limit.
std::string cut_utf8(std::string_view text, std::size_t limit);

}  // namespace trevanto
