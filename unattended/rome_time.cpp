/*
 * Converts between UTC moments and Rome's clock, with the CET/CEST offset worked out by
 * summer_time from the last-Sunday rule. rome_moment turns a Rome day and time into UTC. rome_day
 * and clock_text turn UTC back into Rome's date and time, and the text functions join them for
 * notices and log stamps.
 */
#include "unattended/rome_time.h"

#include <cstdio>

#include "acquire/draw_calendar.h"
#include "acquire/reading_words.h"

namespace trevanto {
namespace {

using namespace std::chrono;

// The last Sunday of a month.
sys_days last_sunday(int year, unsigned month) {
  const sys_days last =
      sys_days{std::chrono::year{year} / std::chrono::month{month} / std::chrono::last};
  // The weekday difference wraps modulo 7, giving 0 to 6: a Wednesday 31st steps back three days
  // to Sunday the 28th.
  return last - (weekday{last} - Sunday);
}

// Whether summer time holds at a moment.
bool summer_time(Moment moment) {
  const int year = static_cast<int>(year_month_day{floor<days>(moment)}.year());
  const Moment starts = last_sunday(year, 3) + hours(1);
  const Moment ends = last_sunday(year, 10) + hours(1);
  return moment >= starts && moment < ends;
}

sys_days day_of(const DrawDate& day) {
  return sys_days{days{day_number(day)}};
}

// "23:30" in Rome.
std::string clock_text(Moment moment) {
  const Moment local = moment + (summer_time(moment) ? hours(2) : hours(1));
  // Time since local midnight: 21:30 UTC in summer becomes 23:30 local, printed "23:30".
  const auto since_midnight = local - floor<days>(local);
  char time[8];
  std::snprintf(time, sizeof time, "%02d:%02d",
                static_cast<int>(duration_cast<hours>(since_midnight).count()),
                static_cast<int>(duration_cast<minutes>(since_midnight).count() % 60));
  return time;
}

}  // namespace

Moment rome_moment(const DrawDate& day, int hour, int minute) {
  // Between 03:00 and midnight the offset is that of the day's noon.
  const Moment noon_utc = day_of(day) + hours(11);
  // 11:00 UTC is noon CET, hours from either 01:00 UTC change, so it gives the offset for the rest
  // of the day.
  const hours offset = summer_time(noon_utc) ? hours(2) : hours(1);
  return day_of(day) + hours(hour) + minutes(minute) - offset;
}

DrawDate rome_day(Moment moment) {
  const Moment local = moment + (summer_time(moment) ? hours(2) : hours(1));
  // Flooring the shifted moment gives Rome's date: 22:30 UTC in August is 00:30 of the next day.
  return date_of_day(static_cast<int>(floor<days>(local).time_since_epoch().count()));
}

std::string draw_day_text(const DrawDate& day, Moment now) {
  // The year is compared with Rome's current year, not the UTC one.
  return words::weekday_name(weekday_of(day)) + " " +
         (day.year == rome_day(now).year ? display_day_month(day) : display_date(day));
}

std::string rome_time_text(Moment moment, Moment now) {
  return draw_day_text(rome_day(moment), now) + " alle " + clock_text(moment);
}

std::string rome_log_time_text(Moment moment) {
  return display_date(rome_day(moment)) + " " + clock_text(moment);
}

}  // namespace trevanto
