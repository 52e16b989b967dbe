#pragma once

#include <string_view>
#include <vector>

#include "acquire/results_text.h"

namespace trevanto {

// Reads the Lotto draws of a results text, as the button "LOTTO" does.
//
// The text is scanned once from the start. A run of digits, "/" and "-" that names a
// real date from 7 January 1939 on is a draw date; when another such date stands
// between it and the next "BARI", that later date is the draw's. Then each wheel of
// the archive (BARI ... VENEZIA, and NAZIONALE for the eleven-wheel archive) is looked
// for, in this order, from where the previous one ended; the first five numbers after
// its name are its numbers, whatever separates them. A number outside 1-90, a wheel
// name missing, a wheel or number only found after the next date of the text, a wheel
// whose five numbers do not all stand before the next wheel's name, or the end of the
// text abandons the draw: the reading stops there when no draw was
// complete yet, and otherwise goes on from the point of failure.
//
// `text` is the raw text; `wheels` is 11 or 10. Draws come in text order, each with
// its 55 or 50 numbers in wheel order.
std::vector<TextDraw> recognise_lotto_text(std::string_view text, int wheels);

}  // namespace trevanto
