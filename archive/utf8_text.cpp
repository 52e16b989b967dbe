/*
 * Decodes and checks UTF-8 one character at a time, and builds printable text from foreign bytes.
 * utf8_character_at is the single decoder, and is_valid_utf8 and valid_utf8 walk the text with it.
 * foreign_text flattens the output of valid_utf8 onto one line, and cut_utf8 shortens it to a byte
 * limit with an ellipsis.
 */
#include "archive/utf8_text.h"

namespace trevanto {
namespace {

constexpr std::string_view kEllipsis = "\xE2\x80\xA6";  // "…"

bool is_control(unsigned char c) {
  return c < 0x20 || c == 0x7F;
}

}  // namespace

Utf8Character utf8_character_at(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
  const unsigned char first = byte(0);
  if (first < 0x80)
    return {first, 1};
  std::size_t length = 0;
  char32_t lowest = 0;
  // 0xC0 and 0xC1 are left out because they can start only an overlong two-byte form. lowest stays
  // 0 for two bytes, since a lead of 0xC2 already gives at least 0x80.
  if (first >= 0xC2 && first <= 0xDF) {
    length = 2;
  } else if (first >= 0xE0 && first <= 0xEF) {
    length = 3;
    lowest = 0x800;
  } else if (first >= 0xF0 && first <= 0xF4) {
    length = 4;
    lowest = 0x10000;
  } else {
    return {};  // a continuation byte, an overlong two-byte start, or no start at all
  }
  if (at + length > text.size())
    return {};
  // The lead byte keeps its low 7 - length bits: for 0xE2 with length 3, 0xE2 & 0x0F is 0x02. Each
  // continuation byte then adds six bits.
  char32_t point = first & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80)
      return {};
    point = (point << 6) | (byte(i) & 0x3F);
  }
  if (point < lowest || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF))
    return {};  // overlong, beyond Unicode, or a surrogate
  return {point, length};
}

bool is_valid_utf8(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = utf8_character_at(text, at).length;
    if (length == 0)
      return false;
    at += length;
  }
  return true;
}

std::string valid_utf8(std::string_view text) {
  std::string valid;
  valid.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = utf8_character_at(text, at).length;
    // An undecodable byte becomes one '?' and the walk moves on by one byte. A torn three-byte
    // character therefore gives one '?' for each of its bytes.
    if (length == 0) {
      valid += '?';
      ++at;
      continue;
    }
    const char c = text[at];
    if (length == 1 && is_control(static_cast<unsigned char>(c)) && c != '\n' && c != '\r' &&
        c != '\t')
      valid += '?';
    else
      valid.append(text.substr(at, length));
    at += length;
  }
  return valid;
}

std::string foreign_text(std::string_view text, std::size_t limit) {
  std::string line = valid_utf8(text);
  for (char& c : line) {
    if (c == '\n' || c == '\r' || c == '\t')
      c = ' ';
  }
  return limit == std::string_view::npos ? line : cut_utf8(line, limit);
}

std::string cut_utf8(std::string_view text, std::size_t limit) {
  // Text already within the limit is kept whole, with no ellipsis. A limit below the ellipsis's
  // three bytes leaves room for nothing, so the result is empty.
  if (text.size() <= limit)
    return std::string(text);
  if (limit < kEllipsis.size())
    return std::string();
  // With a limit of 10, at most 7 bytes of text are kept. If byte 7 is a continuation byte, the
  // cut moves back to its character's lead byte, so that character is dropped whole.
  std::size_t cut = limit - kEllipsis.size();
  // Back to the first byte of the character the cut falls in.
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
    --cut;
  return std::string(text.substr(0, cut)) + std::string(kEllipsis);
}

}  // namespace trevanto
