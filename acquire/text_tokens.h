#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace trevanto {

// The words and numbers of a results page, as the tolerant readers and their dating
// see it.

// A run of letters (a word) or of digits (a number) of the text. Kept small: a text of
// 16 MiB may hold millions of them. Its letters in capitals are read from the
// upper-case copy of the text.
struct Token {
  std::uint32_t begin = 0;
  std::uint32_t end = 0;
  int value = 0;
  bool number = false;
  std::size_t size() const { return end - begin; }
};

class TokenizedText {
 public:
  explicit TokenizedText(std::string_view text);

  std::string_view text() const { return text_; }
  // The whole text with its ASCII letters in capitals, byte for byte beside text().
  std::string_view upper_text() const { return upper_; }
  const std::vector<Token>& tokens() const { return tokens_; }

  // The token's letters in capitals (ASCII letters only; others as they are).
  std::string_view upper(std::size_t i) const { return upper_of(tokens_[i]); }
  std::string_view upper_of(const Token& token) const {
    return std::string_view(upper_).substr(token.begin, token.size());
  }
  // What stands between two tokens.
  std::string_view separator(std::size_t left, std::size_t right) const {
    return text_.substr(tokens_[left].end, tokens_[right].begin - tokens_[left].end);
  }
  // The index of the first token that starts at or after `at` (tokens().size() when
  // none does).
  std::size_t first_token_at(std::size_t at) const;

 private:
  std::string_view text_;
  std::string upper_;
  std::vector<Token> tokens_;
};

// Whether a capital letter starts at `at`: A to Z, or "À" to "Þ" in UTF-8.
bool capital_letter_at(std::string_view text, std::size_t at);

// Separators between tokens. Blanks are spaces, tabs and no-break spaces.
bool has_line_break(std::string_view separator);
std::string_view trim_blanks(std::string_view text);
bool is_dash(std::string_view text);  // "-", en dash or em dash
bool blanks_only(std::string_view separator);

// Numbers of one draw: each 1-90, none twice.
bool distinct_draw_numbers(const std::vector<int>& numbers);

}  // namespace trevanto
