#pragma once

#include <string_view>
#include <vector>

#include "acquire/results_text.h"

namespace trevanto {

// Reads the SuperEnalotto draws of a results text, as the button "SUPER ENALOTTO"
// does: a single pass through four phases.
//
// Date: a run of 6-10 date characters naming a real date (1939-2099), followed by any
// other character.
// Numbers: six numbers 1-90 on one line, separated by blanks or hyphens (a line end
// also closes the sixth); any other character starts the six again, and so does a
// new date, which then replaces the one in force. A refused value keeps its digits,
// so "95 12" blocks the group until something else resets it, while "00 12" gives 12.
// JOLLY: after the word "JOLLY" when it follows, else the very next number.
// SUPER: after the word "SUPER" when "JOLLY" was found, else the next number.
// These two end only at a blank or a line end; digits ended otherwise ("Jolly: 70.")
// drop the draw rather than take a later number of the page in their place.
//
// Draws come in text order, each with its eight numbers: six, JOLLY, SUPER.
std::vector<TextDraw> recognise_super_enalotto_text(std::string_view text);

}  // namespace trevanto
