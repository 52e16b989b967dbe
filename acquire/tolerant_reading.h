#pragma once

#include <vector>

#include "acquire/found_draw.h"
#include "acquire/text_tokens.h"

namespace trevanto {

// A second, tolerant reading of the results pages people really copy (news sites,
// blogs, tables): it finds the numbers of the draws in shapes the usual reading does
// not take. What it finds is dated by the one judgement every reading shares
// (draw_dating.h), and never stored without the user's confirmation.
//
// Precision comes first: numbers with anything doubtful are not taken at all.
//
// Lotto: a wheel is its name as a whole word, in any letter case, followed by exactly
// five different numbers 1-90 separated by anything but letters and digits (in running
// prose, up to three words on the same line may come between the name and the
// numbers, "su Bari sono usciti 12, 57, 3, 88 e 40", and "e" before the last). Wheels
// may come in any order; a draw is found when every wheel of the archive is there
// once. A wheel name not followed by five numbers (prose naming the wheels) is no
// wheel; other rows (10eLotto, Numero Oro) are ignored.
//
// SuperEnalotto: six different numbers 1-90 on one line, separated by blanks,
// hyphens, en or em dashes, commas or semicolons (or a final " e "), then the labels
// Jolly and SuperStar in either order, each followed by its number (after an optional
// ":", "-" or dash), or each after its number in parentheses; the Jolly differs from
// the six.
//
// Draws come in text order; the same numbers twice are two finds of one draw.

// `wheels` is 11 or 10.
std::vector<FoundDraw> find_lotto_draws(const TokenizedText& words, int wheels);
std::vector<FoundDraw> find_super_enalotto_draws(const TokenizedText& words);

}  // namespace trevanto
