/*
 * Splits a results text into tokens, each a run of letters or of digits, and offers small tests on
 * what stands between two tokens. decode reads one UTF-8 code point, or a single byte when the
 * sequence is broken. for_each_token walks those code points and groups letters and digits into
 * runs. tokenize makes that walk twice, first to count and then to fill. TokenizedText keeps the
 * text only as a view, so the text must outlive it; it also keeps an ASCII upper-case copy of
 * equal length and the token list, in ascending begin order.
 */
#include "acquire/text_tokens.h"

#include <algorithm>
#include <set>
#include <tuple>
#include <utility>

#include "acquire/results_text.h"
#include "archive/ascii_text.h"
#include "archive/record_format.h"

namespace trevanto {
namespace {
// The code point at `pos` and its length in bytes; a stray byte stands for itself.
std::pair<char32_t, std::size_t> decode(std::string_view text, std::size_t pos) {
  const auto byte = static_cast<unsigned char>(text[pos]);
  // The lead byte sets the length, so 0xC3 gives 2; a lone continuation byte (0x80-0xBF) gives 1.
  std::size_t length = byte < 0x80 ? 1 : byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
  if (pos + length > text.size())
    length = 1;
  // The mask keeps the lead byte's payload bits: 0x1F for two bytes, 0x0F for three, 0x07 for
  // four. For C3 A0: (0x03 << 6) | 0x20 = 0xE0.
  char32_t point = length == 1 ? byte : byte & (0x3F >> (length - 1));
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[pos + i]);
    // A byte that is not a continuation byte makes the lead byte stand alone, so the scan resumes
    // right after it.
    if ((next & 0xC0) != 0x80)
      return {byte, 1};
    point = (point << 6) | (next & 0x3F);
  }
  return {point, length};
}

bool is_letter(char32_t c) {
  // Latin letters up to U+024F, leaving out the multiplication and division signs.
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
         (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7);
}

// Calls `take(begin, end, all_digits)` for every token of the text, in order.
template <typename Take>
void for_each_token(std::string_view text, Take take) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    auto [point, length] = decode(text, pos);
    const bool digit = point >= '0' && point <= '9';
    if (!digit && !is_letter(point)) {
      pos += length;
      continue;
    }
    const std::size_t begin = pos;
    bool all_digits = true;
    while (pos < text.size()) {
      std::tie(point, length) = decode(text, pos);
      const bool d = point >= '0' && point <= '9';
      if (!d && !is_letter(point))
        break;
      // A run that mixes letters and digits ("2024a") is one token, but not a number.
      all_digits = all_digits && d;
      pos += length;
    }
    take(begin, pos, all_digits);
  }
}

std::vector<Token> tokenize(std::string_view text) {
  // Counted first, so the list is allocated once at its exact size.
  std::size_t count = 0;
  for_each_token(text, [&](std::size_t, std::size_t, bool) { ++count; });
  std::vector<Token> tokens;
  tokens.reserve(count);
  for_each_token(text, [&](std::size_t begin, std::size_t end, bool all_digits) {
    Token token{static_cast<std::uint32_t>(begin), static_cast<std::uint32_t>(end), 0, all_digits};
    if (all_digits)
      token.value = digits_value(text.substr(begin, end - begin));
    tokens.push_back(token);
  });
  return tokens;
}

}  // namespace

TokenizedText::TokenizedText(std::string_view text)
    : text_(text), upper_(ascii_upper(text)), tokens_(tokenize(text)) {}

std::size_t TokenizedText::first_token_at(std::size_t at) const {
  // Binary search is possible because tokenize appends tokens in ascending begin order.
  return static_cast<std::size_t>(
      std::lower_bound(tokens_.begin(), tokens_.end(), at,
                       [](const Token& token, std::size_t from) { return token.begin < from; }) -
      tokens_.begin());
}

bool capital_letter_at(std::string_view text, std::size_t at) {
  if (at >= text.size())
    return false;
  const auto c = static_cast<unsigned char>(text[at]);
  if (c >= 'A' && c <= 'Z')
    return true;
  // "À" to "Þ" in UTF-8: C3 80 to C3 9E.
  return c == 0xC3 && at + 1 < text.size() && static_cast<unsigned char>(text[at + 1]) >= 0x80 &&
         static_cast<unsigned char>(text[at + 1]) <= 0x9E;
}

bool has_line_break(std::string_view separator) {
  return separator.find_first_of("\r\n") != std::string_view::npos;
}

std::string_view trim_blanks(std::string_view text) {
  auto blank_at_front = [&] {
    if (text.empty())
      return std::size_t{0};
    if (text.front() == ' ' || text.front() == '\t')
      return std::size_t{1};
    // U+00A0, the no-break space, is C2 A0 in UTF-8.
    return text.substr(0, 2) == "\xC2\xA0" ? std::size_t{2} : std::size_t{0};
  };
  auto blank_at_back = [&] {
    if (text.empty())
      return std::size_t{0};
    if (text.back() == ' ' || text.back() == '\t')
      return std::size_t{1};
    return text.size() >= 2 && text.substr(text.size() - 2) == "\xC2\xA0" ? std::size_t{2}
                                                                          : std::size_t{0};
  };
  // The loops strip any mix of blanks from each end, one blank at a time.
  for (std::size_t n; (n = blank_at_front()) > 0;)
    text.remove_prefix(n);
  for (std::size_t n; (n = blank_at_back()) > 0;)
    text.remove_suffix(n);
  return text;
}

bool is_dash(std::string_view text) {
  return text == "-" || text == "\xE2\x80\x93" || text == "\xE2\x80\x94";
}

bool blanks_only(std::string_view separator) {
  // An empty separator, or one with a line break, does not count: "12 \n 34" gives false.
  return !separator.empty() && !has_line_break(separator) && trim_blanks(separator).empty();
}

bool distinct_draw_numbers(const std::vector<int>& numbers) {
  std::set<int> seen;
  for (int n : numbers) {
    // Fails on 0, on a value above kHighestNumber, or on a repeat; an empty list passes.
    if (n < 1 || n > kHighestNumber || !seen.insert(n).second)
      return false;
  }
  return true;
}

}  // namespace trevanto
