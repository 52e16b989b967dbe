#include "acquire/draw_calendar.h"

#include <algorithm>
#include <array>
#include <chrono>

#include "archive/record_format.h"

namespace trevanto {
namespace {

// The draws looked at around a date: those within this many days, or at least this
// many of the nearest.
constexpr int kAroundDays = 70;
constexpr std::size_t kFewestDraws = 12;

}  // namespace

int day_number(const DrawDate& date) {
  using namespace std::chrono;
  return static_cast<int>(sys_days{year{date.year} / month{static_cast<unsigned>(date.month)} /
                                   day{static_cast<unsigned>(date.day)}}
                              .time_since_epoch()
                              .count());
}

DrawDate date_of_day(int number) {
  using namespace std::chrono;
  const year_month_day ymd{sys_days{days{number}}};
  return DrawDate{static_cast<int>(static_cast<unsigned>(ymd.day())),
                  static_cast<int>(static_cast<unsigned>(ymd.month())),
                  static_cast<int>(ymd.year())};
}

unsigned weekday_of(const DrawDate& date) {
  using namespace std::chrono;
  return weekday{sys_days{days{day_number(date)}}}.c_encoding();
}

DrawCalendar::DrawCalendar(std::vector<DateKey> keys) : keys_(std::move(keys)) {
  std::sort(keys_.begin(), keys_.end());
}

std::optional<DrawDate> DrawCalendar::newest() const {
  if (keys_.empty())
    return std::nullopt;
  return date_of_key(keys_.back());
}

bool DrawCalendar::holds(const DrawDate& date) const {
  return std::binary_search(keys_.begin(), keys_.end(), date_key(date));
}

bool DrawCalendar::knows_draw_days() const {
  return keys_.size() >= kFewestDraws;
}

std::vector<DrawDate> DrawCalendar::missing_draw_days(const DrawDate& after,
                                                      const DrawDate& before) const {
  std::vector<DrawDate> missing;
  for (int day = day_number(after) + 1; day < day_number(before); ++day) {
    const DrawDate date = date_of_day(day);
    if (is_draw_day(date) && !holds(date))
      missing.push_back(date);
  }
  return missing;
}

bool DrawCalendar::is_draw_day(const DrawDate& date) const {
  return !knows_draw_days() || drew_on_that_weekday(date);
}

bool DrawCalendar::drew_on_that_weekday(const DrawDate& date) const {
  if (keys_.empty())
    return true;
  const int target = day_number(date);
  // The nearest draws, walking out from the date both ways.
  const auto middle = std::lower_bound(keys_.begin(), keys_.end(), date_key(date));
  std::array<int, 7> days{};
  std::size_t taken = 0;
  auto left = middle;
  auto right = middle;
  while (left != keys_.begin() || right != keys_.end()) {
    const int left_distance =
        left == keys_.begin() ? 1 << 30 : target - day_number(date_of_key(*(left - 1)));
    const int right_distance =
        right == keys_.end() ? 1 << 30 : day_number(date_of_key(*right)) - target;
    const bool take_left = left_distance <= right_distance;
    const int distance = take_left ? left_distance : right_distance;
    if (distance > kAroundDays && taken >= kFewestDraws)
      break;
    const DateKey key = take_left ? *--left : *right++;
    ++days[weekday_of(date_of_key(key))];
    ++taken;
  }
  // A weekday of the game's, not a draw moved there once by a holiday.
  const int most = *std::max_element(days.begin(), days.end());
  const int on_that_day = days[weekday_of(date)];
  return on_that_day * 3 >= most && (on_that_day >= 2 || most < 2);
}

std::optional<DrawDate> DrawCalendar::next_draw_day(int weekday) const {
  const auto last = newest();
  if (!last)
    return std::nullopt;
  const int start = day_number(*last);
  for (int day = start + 1; day <= start + 7; ++day) {
    const DrawDate date = date_of_day(day);
    if ((weekday < 0 || weekday_of(date) == static_cast<unsigned>(weekday)) &&
        drew_on_that_weekday(date))
      return date;
  }
  return std::nullopt;
}

std::optional<int> DrawCalendar::concorso_of(const DrawDate& date) const {
  const auto last = newest();
  // A week covers every gap between two draws of either game.
  if (!last || day_number(date) - day_number(*last) > 7)
    return std::nullopt;
  const auto year_start = std::lower_bound(keys_.begin(), keys_.end(), date.year * 10000 + 101);
  const auto at = std::lower_bound(keys_.begin(), keys_.end(), date_key(date));
  return static_cast<int>(at - year_start) + 1;
}

std::optional<DrawDate> DrawCalendar::date_of_concorso(int year, int number) const {
  if (number < 1)
    return std::nullopt;
  const auto year_start = std::lower_bound(keys_.begin(), keys_.end(), year * 10000 + 101);
  const auto year_end = std::lower_bound(keys_.begin(), keys_.end(), (year + 1) * 10000 + 101);
  const auto held = year_end - year_start;
  if (number <= held)
    return date_of_key(*(year_start + (number - 1)));
  const auto next = next_draw_day();
  if (number == held + 1 && year_end == keys_.end() && next && next->year == year)
    return next;
  return std::nullopt;
}

}  // namespace trevanto
