#include "acquire/draw_introduction.h"

#include <algorithm>
#include <string_view>

namespace trevanto {
namespace {

// How far above the numbers their introduction may start.
constexpr std::size_t kLookBack = 300;
// Lines without words (blank, dashes, the game's name) skipped on the way to a heading.
constexpr int kSkippedLines = 4;

// A sentence ends at ".", "!" or "?" followed by a blank and a capital letter: "n. 41"
// and "ecc. e" go on.
bool ends_sentence(std::string_view text, std::size_t at) {
  const char c = text[at];
  if (c != '.' && c != '!' && c != '?')
    return false;
  std::size_t next = at + 1;
  if (next >= text.size() || (text[next] != ' ' && text[next] != '\t'))
    return false;
  while (next < text.size() && (text[next] == ' ' || text[next] == '\t'))
    ++next;
  return capital_letter_at(text, next);
}

// Where the sentence ending at `end` starts, not before `limit`; `at_line_start` tells
// whether it is its line's first.
std::size_t sentence_start(std::string_view text, std::size_t end, std::size_t limit,
                           bool& at_line_start) {
  at_line_start = false;
  for (std::size_t at = end; at > limit; --at) {
    if (text[at - 1] == '\n') {
      at_line_start = true;
      return at;
    }
    if (ends_sentence(text, at - 1))
      return at;
  }
  at_line_start = limit == 0;
  return limit;
}

// A line with nothing but punctuation, or only the game's name ("SuperEnalotto").
bool is_wordless_line(const TokenizedText& words, TextSpan line) {
  const auto& tokens = words.tokens();
  for (std::size_t i = words.first_token_at(line.begin);
       i < tokens.size() && tokens[i].end <= line.end; ++i) {
    const std::string_view word = words.upper(i);
    if (tokens[i].number ||
        (word != "LOTTO" && word != "SUPERENALOTTO" && word != "SUPER" && word != "ENALOTTO"))
      return false;
  }
  return true;
}

}  // namespace

bool has_words(const TokenizedText& words, TextSpan span) {
  const std::size_t i = words.first_token_at(span.begin);
  return i < words.tokens().size() && words.tokens()[i].end <= span.end;
}

Introduction introduction_of(const TokenizedText& words, std::size_t begin, std::size_t floor) {
  const std::string_view text = words.text();
  const std::size_t limit = std::max(floor, begin > kLookBack ? begin - kLookBack : 0);
  Introduction found;
  bool at_line_start = false;
  found.sentence = {sentence_start(text, begin, limit, at_line_start), begin};
  if (!at_line_start || found.sentence.begin <= limit)
    return found;
  // Up, line by line, to the nearest one with words.
  std::size_t line_end = found.sentence.begin - 1;  // on its '\n'
  const std::size_t heading_limit = std::max(floor, limit > kLookBack ? limit - kLookBack : 0);
  for (int skipped = 0; skipped <= kSkippedLines && line_end > heading_limit; ++skipped) {
    std::size_t line_begin = line_end;
    while (line_begin > heading_limit && text[line_begin - 1] != '\n')
      --line_begin;
    const TextSpan line{line_begin, line_end};
    if (!is_wordless_line(words, line)) {
      bool unused = false;
      found.heading = TextSpan{sentence_start(text, line_end, line_begin, unused), line_end};
      return found;
    }
    if (line_begin == 0 || line_begin <= heading_limit)
      break;
    line_end = line_begin - 1;
  }
  return found;
}

TextSpan what_follows(const TokenizedText& words, std::size_t end, std::size_t ceiling) {
  const std::string_view text = words.text();
  const std::size_t limit = std::min({ceiling, text.size(), end + kLookBack});
  std::size_t at = end;
  // The rest of the numbers' line, then blank lines, then the next line with words.
  while (at < limit && text[at] != '\n')
    ++at;
  if (has_words(words, {end, at}))
    return {end, at};
  for (int skipped = 0; skipped <= kSkippedLines && at < limit; ++skipped) {
    const std::size_t line_begin = at + 1;
    std::size_t line_end = line_begin;
    while (line_end < limit && text[line_end] != '\n')
      ++line_end;
    if (has_words(words, {line_begin, line_end}))
      return {end, line_end};
    at = line_end;
  }
  return {end, at};
}

}  // namespace trevanto
