#pragma once

#include <vector>

#include "acquire/found_draw.h"

namespace trevanto {

// A page often gives its combination twice (the headline and the body, a caption, a
// quote). Two draws of one game never share all their numbers, so draws with the
// same numbers are one draw, kept where it first stands. Its date is what the copies
// say: the surest of them when they agree, to check (with the reason) when two
// copies give different dates.
void merge_repeated_draws(std::vector<ProposedDraw>& draws);

}  // namespace trevanto
