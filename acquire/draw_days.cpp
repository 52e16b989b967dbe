#include "acquire/draw_days.h"

#include <algorithm>
#include <chrono>
#include <cstdint>

#include "acquire/draw_days_history.h"

namespace trevanto {
namespace {

// Weekdays as bits, 0 for Sunday.
constexpr std::uint8_t kTuesday = 1 << 2;
constexpr std::uint8_t kWednesday = 1 << 3;
constexpr std::uint8_t kThursday = 1 << 4;
constexpr std::uint8_t kFriday = 1 << 5;
constexpr std::uint8_t kSaturday = 1 << 6;

struct Era {
  DateKey from;
  std::uint8_t weekdays;
};

constexpr Era kEras[] = {
    {19390107, kSaturday},
    {19970312, kWednesday | kSaturday},
    {20050621, kTuesday | kThursday | kSaturday},
    {20230707, kTuesday | kThursday | kFriday | kSaturday},
};

// SuperEnalotto's first draw, and the first of its own urn: before it, its numbers were
// read from the Lotto's draw, on the Lotto's days.
constexpr DateKey kSuperEnalottoStart = 19971203;
constexpr DateKey kSuperEnalottoOwnDraws = 20090102;

// No draws from 24 March to 4 May 2020.
constexpr DateKey kSuspensionFrom = 20200324;
constexpr DateKey kSuspensionTo = 20200504;

// How far from a holiday its draw has been moved: the day before, or the days after
// up to the next week's Monday; around Christmas also the Monday a week before.
constexpr int kMovedBefore = 1;
constexpr int kMovedBeforeChristmas = 8;
constexpr int kMovedAfter = 7;

bool is_era_weekday(const DrawDate& date) {
  const DateKey key = date_key(date);
  std::uint8_t weekdays = 0;
  for (const Era& era : kEras) {
    if (key >= era.from)
      weekdays = era.weekdays;
  }
  return (weekdays >> weekday_of(date)) & 1;
}

bool contains(std::span<const DateKey> sorted, DateKey key) {
  return std::binary_search(sorted.begin(), sorted.end(), key);
}

DrawDate easter_sunday(int year) {
  // The Gregorian computus (Meeus/Jones/Butcher).
  const int a = year % 19;
  const int b = year / 100;
  const int c = year % 100;
  const int d = b / 4;
  const int e = b % 4;
  const int f = (b + 8) / 25;
  const int g = (b - f + 1) / 3;
  const int h = (19 * a + b - d - g + 15) % 30;
  const int i = c / 4;
  const int k = c % 4;
  const int l = (32 + 2 * e + 2 * i - h - k) % 7;
  const int m = (a + 11 * h + 22 * l) / 451;
  const int month = (h + l - 7 * m + 114) / 31;
  const int day = (h + l - 7 * m + 114) % 31 + 1;
  return {day, month, year};
}

// A day of the history: its own record of draws and days without.
DayKind kind_in_history(const DrawDaysHistory& history, const DrawDate& date) {
  const DateKey key = date_key(date);
  if (contains(history.other_days, key))
    return DayKind::kDraw;
  if (!is_era_weekday(date))
    return DayKind::kNoDraw;
  if (!contains(history.days_without, key))
    return DayKind::kDraw;
  const bool suspended = key >= kSuspensionFrom && key <= kSuspensionTo;
  // A weekday without a draw that no holiday explains is a gap of the history, not a
  // sure day without a draw.
  return is_public_holiday(date) || suspended ? DayKind::kNoDraw : DayKind::kUnsure;
}

// A day after the history: the era's weekdays, holidays apart, and the days a
// holiday's draw may have gone to.
DayKind kind_after_history(const DrawDate& date) {
  if (is_public_holiday(date) || weekday_of(date) == 0)
    return DayKind::kNoDraw;
  if (is_era_weekday(date))
    return DayKind::kDraw;
  const int day = day_number(date);
  for (int holiday = day - kMovedAfter; holiday <= day + kMovedBeforeChristmas; ++holiday) {
    const DrawDate other = date_of_day(holiday);
    const bool christmas = other.month == 12 && (other.day == 25 || other.day == 26);
    if (holiday - day > (christmas ? kMovedBeforeChristmas : kMovedBefore))
      continue;
    if (is_public_holiday(other) && is_era_weekday(other))
      return DayKind::kUnsure;
  }
  return DayKind::kNoDraw;
}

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

bool is_public_holiday(const DrawDate& date) {
  static constexpr std::pair<int, int> kFixed[] = {{1, 1},  {6, 1},  {25, 4}, {1, 5},   {2, 6},
                                                   {15, 8}, {1, 11}, {8, 12}, {25, 12}, {26, 12}};
  for (const auto& [day, month] : kFixed) {
    if (date.day == day && date.month == month)
      return true;
  }
  // 17 March 2011, the 150th year of the unity of Italy, was a holiday once.
  if (date == DrawDate{17, 3, 2011})
    return true;
  const DrawDate easter = easter_sunday(date.year);
  return day_number(date) == day_number(easter) + 1;
}

const DrawDays& DrawDays::of(Game game) {
  static const DrawDays lotto(Game::kLotto);
  static const DrawDays super_enalotto(Game::kSuperEnalotto);
  return game == Game::kLotto ? lotto : super_enalotto;
}

DrawDate DrawDays::first_draw() const {
  return date_of_key(game_ == Game::kLotto ? lotto_history().first : kSuperEnalottoStart);
}

DayKind DrawDays::kind(const DrawDate& date) const {
  const DateKey key = date_key(date);
  if (key < date_key(first_draw()))
    return DayKind::kNoDraw;
  if (game_ == Game::kSuperEnalotto && key < kSuperEnalottoOwnDraws)
    return of(Game::kLotto).kind(date);
  const DrawDaysHistory history =
      game_ == Game::kLotto ? lotto_history() : super_enalotto_history();
  if (key <= history.last)
    return kind_in_history(history, date);
  return kind_after_history(date);
}

}  // namespace trevanto
