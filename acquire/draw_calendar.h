#pragma once

#include <optional>
#include <vector>

#include "acquire/draw_days.h"
#include "archive/date_key.h"

namespace trevanto {

// A game's draw days (draw_days.h) together with the draws its archive holds: what
// the dating of a results page and the reminders of the unattended runs ask of both.
// A day the archive holds is a draw day whatever the calendar says (a draw the
// operator moved where no rule could tell).
class DrawCalendar {
 public:
  // Knows no game and holds nothing: every day is unsure, no date can be confirmed.
  DrawCalendar() = default;
  // The archive's dates, in any order.
  DrawCalendar(Game game, std::vector<DateKey> keys);

  std::optional<DrawDate> newest() const;
  std::optional<DrawDate> oldest() const;
  bool holds(const DrawDate& date) const;
  bool knows_the_game() const { return game_.has_value(); }

  DayKind kind(const DrawDate& date) const;
  bool is_draw_day(const DrawDate& date) const { return kind(date) == DayKind::kDraw; }

  // The draw just before a date: the nearest earlier day that is, or may be, a draw
  // day. Nothing before the game's first draw, or more than two months back.
  std::optional<DrawDate> draw_before(const DrawDate& date) const;

  // The draw days strictly between two dates that the archive does not hold, and
  // whether an unsure day it does not hold lies between them too.
  struct Missing {
    std::vector<DrawDate> days;
    bool unsure = false;
  };
  Missing missing_between(const DrawDate& after, const DrawDate& before) const;

  // Both games number their draws from 1 each year ("concorso n° 31"). The number of a
  // date's draw, counting the draw days of its year up to it; nothing when an unsure
  // day the archive does not hold comes before it.
  std::optional<int> concorso_of(const DrawDate& date) const;
  // The date of the year's `number`-th draw, counted the same way.
  std::optional<DrawDate> date_of_concorso(int year, int number) const;

  // The first draw day after the newest draw stored (on `weekday`, 0 for Sunday, when
  // one is given): a guess, never a date a page gives.
  std::optional<DrawDate> next_draw_day(int weekday = -1) const;

 private:
  std::optional<Game> game_;
  std::vector<DateKey> keys_;
};

}  // namespace trevanto
