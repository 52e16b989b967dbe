#pragma once

#include "acquire/game.h"
#include "archive/date_key.h"

namespace trevanto {

// Whether a game draws on a day.
enum class DayKind {
  kNoDraw,
  kDraw,
  // Perhaps: a day where the history lacks a draw it should have, or, after the
  // history, a day near a public holiday where the holiday's draw may have been moved.
  kUnsure,
};

// The one calendar of the games' draw days, learnt from the real history since 1939.
//
// Each game draws on the weekdays of its era: Lotto on Saturdays from 1939, Wednesdays
// and Saturdays from 12 March 1997, Tuesdays, Thursdays and Saturdays from 21 June
// 2005, and Fridays too from 7 July 2023; SuperEnalotto took its numbers from the
// Lotto's draw from 3 December 1997 and has drawn on the same weekdays since. A draw
// that falls on a public holiday is moved, to the next free day or, near Christmas, to
// the day before: where the history reaches, the moves are known day by day (draws
// on other days, weekdays without a draw); after it, a weekday of the era is a draw
// day unless it is a holiday, and the free days around a holiday on a draw day are
// unsure, since no rule of the past tells where the operator puts its draw.
class DrawDays {
 public:
  static const DrawDays& of(Game game);

  DayKind kind(const DrawDate& date) const;
  // The game's first draw.
  DrawDate first_draw() const;

 private:
  explicit DrawDays(Game game) : game_(game) {}
  Game game_;
};

// Day number since 1970-01-01 and back.
int day_number(const DrawDate& date);
DrawDate date_of_day(int day);
// 0 for Sunday, as std::chrono counts.
unsigned weekday_of(const DrawDate& date);

// Italy's public holidays on which no draw is held: the fixed ones and Easter Monday.
bool is_public_holiday(const DrawDate& date);

}  // namespace trevanto
