#pragma once

#include <optional>
#include <vector>

#include "archive/date_key.h"

namespace trevanto {

// What an archive tells about the days its game draws on, for dating the draws of a
// results page. Both games have changed their draw days over the years, so the days
// are learnt from the archive's own draws around the date in question, never from a
// fixed table.
class DrawCalendar {
 public:
  // Knows nothing: every day may be a draw day, and no year can be worked out.
  DrawCalendar() = default;
  // From the archive's dates, in any order.
  explicit DrawCalendar(std::vector<DateKey> keys);

  std::optional<DrawDate> newest() const;
  bool holds(const DrawDate& date) const;

  // Whether the archive holds enough draws to tell the game's draw days apart.
  bool knows_draw_days() const;

  // True when the game drew on that weekday in the months around the date (the
  // nearest draws of the archive when the date is beyond it); always true when the
  // archive cannot tell.
  bool is_draw_day(const DrawDate& date) const;

  // The draw days strictly between two dates (a few days apart: each day is looked
  // at) that the archive does not hold.
  std::vector<DrawDate> missing_draw_days(const DrawDate& after, const DrawDate& before) const;

  // The first draw day after the newest draw stored (on `weekday`, 0 for Sunday, when
  // one is given), as the few draws of a young archive suggest it: only a proposal.
  std::optional<DrawDate> next_draw_day(int weekday = -1) const;

  // Both games number their draws from 1 each year ("concorso n° 31"). The number of a
  // date's draw as the archive counts it: its draws of that year before the date, plus
  // one; nothing when the archive does not reach the days just before the date. An
  // archive with a gap counts wrong: a number may refute a date, never state one.
  std::optional<int> concorso_of(const DrawDate& date) const;
  // The date of the year's `number`-th draw: the one stored, or the next draw day when
  // the archive holds the year's draws up to the one before it and nothing after.
  std::optional<DrawDate> date_of_concorso(int year, int number) const;

 private:
  // The nearest draws of the archive fell on that weekday, however few they are.
  bool drew_on_that_weekday(const DrawDate& date) const;

  std::vector<DateKey> keys_;
};

// Day number since 1970-01-01 and back.
int day_number(const DrawDate& date);
DrawDate date_of_day(int day);
// 0 for Sunday, as std::chrono counts.
unsigned weekday_of(const DrawDate& date);

}  // namespace trevanto
