/*
 * Converts text between Windows-1252 bytes and UTF-8 in both directions through one 32-entry table
 * for the bytes 0x80 to 0x9F. Decoding looks each byte up (in the table for that range, as the
 * same value otherwise) and hands the code point to append_utf8. Encoding reads one UTF-8
 * character at a time, keeps points below 0x80 and from 0xA0 to 0xFF as single bytes, finds any
 * other point in the table by its position, and fails when it is absent.
 */
#include "platform/ansi_text.h"

#include <array>
#include <cstdint>

namespace trevanto {
namespace {

// Bytes 0x80 to 0x9F; the other bytes stand for the code point of the same value. The
// five bytes Windows leaves undefined keep their value, as Windows itself does.
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Writes the shortest UTF-8 form: 1 byte below 0x80, 2 below 0x800, 3 below 0x10000, else 4; for
// example 0xE9 becomes C3 A9.
void append_utf8(std::string& out, char32_t point) {
  if (point < 0x80) {
    out += static_cast<char>(point);
  } else if (point < 0x800) {
    out += static_cast<char>(0xC0 | (point >> 6));
    out += static_cast<char>(0x80 | (point & 0x3F));
  } else if (point < 0x10000) {
    out += static_cast<char>(0xE0 | (point >> 12));
    out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (point & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (point >> 18));
    out += static_cast<char>(0x80 | ((point >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (point & 0x3F));
  }
}

}  // namespace

std::string windows_1252_to_utf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    append_utf8(out, byte >= 0x80 && byte < 0xA0 ? kHighControls[byte - 0x80] : byte);
  }
  return out;
}

std::optional<std::string> utf8_to_windows_1252(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    const auto [point, length] = utf8_character_at(text, pos);
    if (length == 0)
      return std::nullopt;
    pos += length;
    if (point < 0x80 || (point >= 0xA0 && point <= 0xFF)) {
      out += static_cast<char>(point);
      continue;
    }
    std::size_t index = 0;
    while (index < kHighControls.size() && kHighControls[index] != point)
      ++index;
    if (index == kHighControls.size())
      return std::nullopt;
    // The table position gives the byte: a match at index 5 is written as 0x85.
    out += static_cast<char>(0x80 + index);
  }
  return out;
}

}  // namespace trevanto
