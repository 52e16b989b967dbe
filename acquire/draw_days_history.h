#pragma once

#include <span>

#include "archive/date_key.h"

namespace trevanto {

// What the real history says of a game's draw days, from its first draw to the last
// day it was read up to: the days with a draw that are not weekdays of their era, and
// the weekdays of an era without one. Both sorted.
struct DrawDaysHistory {
  DateKey first;
  DateKey last;
  std::span<const DateKey> other_days;
  std::span<const DateKey> days_without;
};

DrawDaysHistory lotto_history();
DrawDaysHistory super_enalotto_history();

}  // namespace trevanto
