#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "archive/date_key.h"

namespace trevanto {

// A draw's numbers as a reader found them in a results text, and where they stand:
// what the one judgement of dates (draw_dating.h) is given by every reader.
struct FoundDraw {
  std::vector<std::string> numbers;   // two-digit texts in record order
  std::size_t begin = 0;              // where the numbers start (Lotto: the first wheel's name)
  std::size_t end = 0;                // just after the last of them
  std::optional<DrawDate> read_date;  // the date the usual reading took for them, if it ran
};

// How sure a draw's date is.
enum class DateOrigin {
  kNone,      // no date: the user must give one
  kStated,    // stated where the page introduces the numbers, and nothing speaks against it
  kToCheck,   // a date of the text, but not stated for these numbers (the note says why)
  kCalendar,  // only a weekday, "ieri" or a concorso number: a day the archive proposes
};

// A draw of a results text with the date the judgement gives it.
struct ProposedDraw {
  std::optional<DrawDate> date;
  std::vector<std::string> numbers;  // two-digit texts in record order
  DateOrigin origin = DateOrigin::kNone;
  // Why the date is to check or where a proposal comes from ("il testo cita anche il
  // 14/03: verificare"); empty for a stated date.
  std::string note{};
  // The date the text gives for the numbers, stated or to check; the year is 0 when
  // the text gives none. A date the user types must not disagree with it.
  std::optional<DrawDate> text_date{};
  std::size_t begin = 0;  // where the numbers stand in the text
  std::size_t end = 0;
};

}  // namespace trevanto
