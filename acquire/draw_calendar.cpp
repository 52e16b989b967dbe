/*
 * Answers day questions for one game by joining its fixed draw-day rules with the dates its
 * archive holds. Every query goes through kind(): a stored date is a draw day, a calendar without
 * a game says unsure, and otherwise the game's DrawDays rule decides. draw_before(),
 * missing_between(), the concorso counts and next_draw_day() walk day numbers one at a time and
 * ask kind() about each day.
 */
#include "acquire/draw_calendar.h"

#include <algorithm>

namespace trevanto {
namespace {

// How far back the draw before a date is looked for: the longest pause of the games
// (the suspension of spring 2020) and more.
constexpr int kLongestPause = 62;
// How far ahead the next draw is guessed.
constexpr int kGuessDays = 7;

}  // namespace

DrawCalendar::DrawCalendar(Game game, std::vector<DateKey> keys)
    : game_(game), keys_(std::move(keys)) {
  // Sorting and removing duplicates is what lets holds() use binary_search and lets newest() and
  // oldest() read back() and front().
  std::sort(keys_.begin(), keys_.end());
  keys_.erase(std::unique(keys_.begin(), keys_.end()), keys_.end());
}

std::optional<DrawDate> DrawCalendar::newest() const {
  if (keys_.empty())
    return std::nullopt;
  return date_of_key(keys_.back());
}

std::optional<DrawDate> DrawCalendar::oldest() const {
  if (keys_.empty())
    return std::nullopt;
  return date_of_key(keys_.front());
}

bool DrawCalendar::holds(const DrawDate& date) const {
  return std::binary_search(keys_.begin(), keys_.end(), date_key(date));
}

DayKind DrawCalendar::kind(const DrawDate& date) const {
  if (holds(date))
    return DayKind::kDraw;
  if (!game_)
    return DayKind::kUnsure;
  return DrawDays::of(*game_).kind(date);
}

std::optional<DrawDate> DrawCalendar::draw_before(const DrawDate& date) const {
  const int day = day_number(date);
  // At most kLongestPause earlier days are tried: from day D, the search covers D-1 down to D-62.
  for (int earlier = day - 1; earlier >= day - kLongestPause; --earlier) {
    const DrawDate candidate = date_of_day(earlier);
    if (game_ && date_key(candidate) < date_key(DrawDays::of(*game_).first_draw()))
      return std::nullopt;
    // Unsure days are returned too, so callers must check holds() or kind() on the result.
    if (kind(candidate) != DayKind::kNoDraw)
      return candidate;
  }
  return std::nullopt;
}

DrawCalendar::Missing DrawCalendar::missing_between(const DrawDate& after,
                                                    const DrawDate& before) const {
  Missing missing;
  // Both end dates are excluded. Held days are skipped first, so a stored date is never reported
  // as missing or as unsure.
  for (int day = day_number(after) + 1; day < day_number(before); ++day) {
    const DrawDate date = date_of_day(day);
    if (holds(date))
      continue;
    const DayKind kind_of_day = kind(date);
    if (kind_of_day == DayKind::kDraw)
      missing.days.push_back(date);
    else if (kind_of_day == DayKind::kUnsure)
      missing.unsure = true;
  }
  return missing;
}

std::optional<int> DrawCalendar::concorso_of(const DrawDate& date) const {
  if (!game_ || kind(date) != DayKind::kDraw)
    return std::nullopt;
  int number = 0;
  // Counting starts on 1 January and includes the date itself. If the only draw days are 2 and 4
  // January, 4 January is concorso 2.
  for (int day = day_number({1, 1, date.year}); day <= day_number(date); ++day) {
    switch (kind(date_of_day(day))) {
      case DayKind::kDraw:
        ++number;
        break;
      case DayKind::kUnsure:
        // A single unsure day anywhere up to the date makes the number unknown, because the count
        // could be off by one.
        return std::nullopt;
      case DayKind::kNoDraw:
        break;
    }
  }
  return number;
}

std::optional<DrawDate> DrawCalendar::date_of_concorso(int year, int number) const {
  // Numbers outside 1 to 366 and years outside 1939 to 2099 are rejected before any day is
  // counted.
  if (!game_ || number < 1 || number > 366 || year < 1939 || year > 2099)
    return std::nullopt;
  int counted = 0;
  for (int day = day_number({1, 1, year}); day <= day_number({31, 12, year}); ++day) {
    const DrawDate date = date_of_day(day);
    switch (kind(date)) {
      case DayKind::kDraw:
        if (++counted == number)
          return date;
        break;
      case DayKind::kUnsure:
        // An unsure day met before the count is reached gives nothing, even if later days are
        // certain.
        return std::nullopt;
      case DayKind::kNoDraw:
        break;
    }
  }
  return std::nullopt;
}

std::optional<DrawDate> DrawCalendar::next_draw_day(int weekday) const {
  const auto last = newest();
  if (!last || !game_)
    return std::nullopt;
  const int start = day_number(*last);
  // Only the seven days after the newest stored draw are tried; a negative weekday accepts any
  // day.
  for (int day = start + 1; day <= start + kGuessDays; ++day) {
    const DrawDate date = date_of_day(day);
    if ((weekday < 0 || weekday_of(date) == static_cast<unsigned>(weekday)) &&
        kind(date) == DayKind::kDraw)
      return date;
  }
  return std::nullopt;
}

}  // namespace trevanto
