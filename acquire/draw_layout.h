#pragma once

#include <vector>

#include "acquire/archive_facts.h"
#include "acquire/draw_dating.h"
#include "acquire/page_dates.h"
#include "acquire/text_tokens.h"

namespace trevanto {

// What the draws of one page say about each other's dates, once each is dated on its
// own. They can only take confidence away:
// - a date right below numbers (not the heading of the next numbers) shows that the
//   page may put its dates under the numbers: then no date above any is sure;
// - a dated heading right below numbers that have no date of their own may be their
//   caption rather than the next numbers' heading;
// - two different draws cannot share a date;
// - a date that would leave a draw day missing just before it, in an archive
//   otherwise up to date, may belong to that missing draw.
void weigh_layout(std::vector<JudgedFind>& finds, const TokenizedText& words,
                  const PageDates& dates, const DrawCalendar& calendar);

}  // namespace trevanto
