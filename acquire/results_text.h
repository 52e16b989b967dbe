#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "archive/date_key.h"

namespace trevanto {

// What the clipboard readers share: how a results text is prepared, how a run of date
// characters becomes a date, and what a recognised draw is.

// The largest text the readers scan; a larger one is refused with the data message.
inline constexpr std::size_t kLargestResultsText = 16u << 20;  // 16 MiB

// A complete draw found in a text, in text order.
struct TextDraw {
  DrawDate date;
  std::vector<std::string> numbers;  // two-digit texts in record order
  int progress = 0;  // how far into the text the reader was when the draw was complete
  // Where its numbers stand: from the first (a Lotto draw: the name of its first
  // wheel) to just after the last, in the text as the reader was given it.
  std::size_t begin = 0;
  std::size_t end = 0;
};

// The text as the readers scan it: letters in upper case (ASCII only; other bytes of
// the UTF-8 text pass unchanged), every Italian month name between two blanks
// (" GENNAIO ") replaced by its number between slashes ("/01/"), January first. A
// text that ends on a digit gets a line end, so a selection that stops right after
// the last number still closes it.
std::string prepare_results_text(std::string_view text);

// Turns positions in a prepared text, in ascending order, into the same places of the
// text it was prepared from. Both texts differ only where a month name was replaced
// (where the prepared text has "/" the text has a blank) and in the case of ASCII
// letters, so one walk through both finds them all.
void to_text_positions(std::string_view text, std::string_view prepared,
                       std::vector<std::size_t*> positions);
// The same for the draws a reader found in the prepared text.
void to_text_positions(std::string_view text, std::string_view prepared,
                       std::vector<TextDraw>& draws);

// A run of date characters ("0"-"9", "/", "-") read as day, month and year: split at
// "-", or at "/" when it holds no "-"; exactly three parts, an empty part counting as
// 0; the day 1-31, the month 1-12, the year 1939-2099, and a real calendar day.
std::optional<DrawDate> read_date_token(std::string_view token);

bool is_date_character(char c);
bool is_digit(char c);

// The value of a run of digits, capped so that no run can overflow it.
int digits_value(std::string_view digits);

// Finds a word's next occurrence at or after a position that only moves forward, so
// looking for it again and again costs one pass over the text in all.
class ForwardFinder {
 public:
  ForwardFinder(const std::string& text, std::string_view word) : text_(text), word_(word) {}
  // The first occurrence at or after `from`, or std::string::npos.
  std::size_t next(std::size_t from);

 private:
  const std::string& text_;
  std::string_view word_;
  std::size_t found_ = 0;
  bool searched_ = false;
};

// Whole part of position / length × 100, for the progress bar.
int text_progress(std::size_t position, std::size_t length);

}  // namespace trevanto
