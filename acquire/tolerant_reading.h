#pragma once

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
// five different numbers 1-90 separated by anything but letters and digits. Wheels
// may come in any order; a draw is proposed when every wheel of the archive is there
// once. A wheel name not followed by five numbers (prose naming the wheels) is no
// wheel; other rows (10eLotto, Numero Oro) are ignored.
//
// SuperEnalotto: six different numbers 1-90 on one line, separated by blanks,
// hyphens, en or em dashes, commas or semicolons (or a final " e "), then the labels
// Jolly and SuperStar in either order, each followed by its number (after an optional
// ":", "-" or dash); the Jolly differs from the six.
//
// The date: a full date (with its year, in numbers or with an Italian month name)
// is proposed only when it is the one date standing shortly before the draw, not in
// parentheses and not announced as a publication date or as the next or previous
// draw, and any weekday written before it matches it. Otherwise the date is left for
// the user.

struct ProposedDraw {
  std::optional<DrawDate> date;
  std::vector<std::string> numbers;  // two-digit texts in record order
};

// `wheels` is 11 or 10.
std::vector<ProposedDraw> read_lotto_tolerantly(std::string_view text, int wheels);
std::vector<ProposedDraw> read_super_enalotto_tolerantly(std::string_view text);

}  // namespace trevanto
