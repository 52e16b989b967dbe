#pragma once

#include <cstddef>
#include <optional>

#include "acquire/text_tokens.h"

namespace trevanto {

// A stretch of a text, [begin, end).
struct TextSpan {
  std::size_t begin = 0;
  std::size_t end = 0;
  bool operator==(const TextSpan&) const = default;
};

// The words that introduce a draw's numbers, where the page says what they are.
struct Introduction {
  // The sentence the numbers are part of, from its start (or its line's) up to them;
  // empty when the numbers start their line.
  TextSpan sentence;
  // The heading right above: the last sentence of the nearest line above that has
  // words, when the numbers' sentence starts its line. Blank lines, and lines with
  // only the game's name or punctuation, may stand between.
  std::optional<TextSpan> heading;
};

// Neither reaches back before `floor` (the end of the draw before) nor further than a
// few lines: a heading far above introduces something else.
Introduction introduction_of(const TokenizedText& words, std::size_t begin, std::size_t floor);

// What stands right below a draw's numbers ending at `end`: the rest of their line and
// the next line with words, short of `ceiling` (where the next draw starts). A caption
// there may be these numbers' date, or the next draw's heading.
TextSpan what_follows(const TokenizedText& words, std::size_t end, std::size_t ceiling);

// Whether a stretch holds any letter or digit.
bool has_words(const TokenizedText& words, TextSpan span);

}  // namespace trevanto
