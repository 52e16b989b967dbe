#pragma once

#include <vector>

#include "acquire/draw_dating.h"
#include "acquire/page_dates.h"
#include "acquire/text_tokens.h"

namespace trevanto {

// What the draws of one page say about each other's dates, once each is dated on its
// own. They can only take confidence away:
// - a dated label right below numbers (not the label of the next numbers) shows that
//   the page may put its labels under the numbers: then no label above any is sure;
// - a dated label between two draws, right under the numbers above when those have no
//   dated label of their own, may be their caption rather than the next numbers' label;
// - two different draws cannot share a date.
// Dates below the numbers that are no label ("Prossima estrazione: …") change nothing.
void weigh_layout(std::vector<JudgedFind>& finds, const TokenizedText& words,
                  const PageDates& dates, words::Game game);

}  // namespace trevanto
