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
  kNone,     // no date: the user must give one
  kStated,   // a label names it (or the page's own date with "ieri", a concorso number with
             // its year) and the calendar agrees: stored without a question
  kToCheck,  // what the page gives for these numbers, but something is missing to be sure
             // (the note says what): proposed, filled in for the user to check
  kGuess,    // a guess (the next draw after the archive, a date elsewhere in the text):
             // shown with its reason, never filled in, never stored without the user
};

// A draw of a results text with the date the judgement gives it.
struct ProposedDraw {
  std::optional<DrawDate> date;
  std::vector<std::string> numbers;  // two-digit texts in record order
  DateOrigin origin = DateOrigin::kNone;
  // Why the date is to check or what a guess rests on ("il testo cita anche il 14/03:
  // verificare"); empty for a stated date.
  std::string note{};
  // The words the date came from, as the page writes them («Estrazione del 12 marzo
  // 2024»), for the user to see; empty for a guess of the calendar.
  std::string source{};
  // The date the text gives for the numbers, stated or to check; the year is 0 when
  // the text gives none. A date the user types must not disagree with it.
  std::optional<DrawDate> text_date{};
  std::size_t begin = 0;  // where the numbers stand in the text
  std::size_t end = 0;
};

}  // namespace trevanto
