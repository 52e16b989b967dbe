#pragma once

#include "acquire/draw_calendar.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "archive/date_key.h"

namespace trevanto {

// A second, tolerant reading of the results pages people really copy (news sites,
// blogs, tables), for texts in which the strict reading finds no complete draw. What
// it finds is only proposed: the user confirms it before anything is stored.
//
// Precision comes first: a draw with anything doubtful is not proposed at all.
//
// Lotto: a wheel is its name as a whole word, in any letter case, followed by exactly
// five different numbers 1-90 separated by anything but letters and digits (in running
// prose, up to three words on the same line may come between the name and the
// numbers, "su Bari sono usciti 12, 57, 3, 88 e 40", and "e" before the last). Wheels
// may come in any order; a draw is proposed when every wheel of the archive is there
// once. A wheel name not followed by five numbers (prose naming the wheels) is no
// wheel; other rows (10eLotto, Numero Oro) are ignored.
//
// SuperEnalotto: six different numbers 1-90 on one line, separated by blanks,
// hyphens, en or em dashes, commas or semicolons (or a final " e "), then the labels
// Jolly and SuperStar in either order, each followed by its number (after an optional
// ":", "-" or dash); the Jolly differs from the six.
//
// The same numbers twice in one text are one draw (a headline and its body).
//
// The date: the date standing nearest before the draw (after the previous one), not in
// parentheses and not announced as a publication date, as the next or previous draw,
// as another event's ("dal", "fino al", "come il") or as a draw still to come ("ci
// saranno", "si terrà", "in palio"); a full date must be the only one there and match any weekday
// written before it. A day and month without the year take theirs from the archive (see
// DrawCalendar): the year that puts the date after the newest stored draw and within
// a year of it, on the weekday the text names, on a draw day, and on or shortly before
// the article's own full date when the text holds one; no such year, or two, leaves
// the date empty. With no date before the draw, a date after its numbers in the same
// paragraph is taken the same way. A date on a day the game does not draw on is never
// proposed, unless the text ties a full date to the draw (a holiday draw moved): then
// it is to check. A tied date is only to check when words of the past ("l'ultimo",
// "precedente", "scorso"), "ieri" or another weekday stand between it and the numbers.

// How the proposed date came about.
enum class DateOrigin {
  kNone,      // no date: the user must give one
  kStated,    // stated for the draw ("estrazione del …", or the heading right above it)
  kToCheck,   // a date of the text not tied to the draw (an article's dateline)
  kCalendar,  // only a weekday or "ieri": the next draw day after the archive's newest
};

struct ProposedDraw {
  std::optional<DrawDate> date;
  std::vector<std::string> numbers;  // two-digit texts in record order
  DateOrigin origin = DateOrigin::kNone;
  std::string note{};  // kToCheck: why, in a few words ("il testo cita anche il 14/03: verificare")
};

// `wheels` is 11 or 10. `calendar` knows the archive's draws; without it no year is
// worked out and every day may be a draw day.
std::vector<ProposedDraw> read_lotto_tolerantly(std::string_view text, int wheels,
                                                const DrawCalendar& calendar = {});
std::vector<ProposedDraw> read_super_enalotto_tolerantly(std::string_view text,
                                                         const DrawCalendar& calendar = {});

}  // namespace trevanto
