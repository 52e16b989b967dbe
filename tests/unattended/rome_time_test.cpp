// Rome's clock, worked out without a time-zone database: the change to summer time on
// the last Sunday of March and back on the last Sunday of October (at 01:00 UTC), the
// day it is in Rome around midnight, and the year said when it is not now's.
#include "unattended/rome_time.h"

#include <gtest/gtest.h>

namespace trevanto {
namespace {

using namespace std::chrono;

Moment utc(int year, unsigned month, unsigned day, int hour, int minute) {
  return sys_days{std::chrono::year{year} / std::chrono::month{month} / std::chrono::day{day}} +
         hours(hour) + minutes(minute);
}

TEST(RomeTime, KeepsSummerTimeAsTheEuropeanUnionRulesIt) {
  struct Case {
    DrawDate day;
    int hour;
    Moment expected;
  };
  for (const Case& c : {
           Case{{28, 3, 2026}, 23, utc(2026, 3, 28, 22, 0)},  // the Saturday before: winter
           Case{{29, 3, 2026}, 23, utc(2026, 3, 29, 21, 0)},  // the Sunday of the change
           Case{{24, 10, 2026}, 23, utc(2026, 10, 24, 21, 0)},
           Case{{25, 10, 2026}, 23, utc(2026, 10, 25, 22, 0)},  // back to winter
           Case{{31, 3, 2024}, 9, utc(2024, 3, 31, 7, 0)},      // another year's last Sunday
           Case{{27, 10, 2024}, 9, utc(2024, 10, 27, 8, 0)},
       }) {
    EXPECT_EQ(rome_moment(c.day, c.hour, 0), c.expected) << display_date(c.day);
    EXPECT_TRUE(rome_day(c.expected) == c.day) << display_date(c.day);
  }
  // 23:30 UTC is already the next day in Rome, winter or summer.
  EXPECT_TRUE((rome_day(utc(2026, 12, 31, 23, 30)) == DrawDate{1, 1, 2027}));
  EXPECT_TRUE((rome_day(utc(2026, 8, 21, 22, 30)) == DrawDate{22, 8, 2026}));
}

TEST(RomeTime, SaysTheYearWhenItIsNotNowsYear) {
  const Moment now = rome_moment({13, 12, 2026}, 12, 0);
  EXPECT_EQ(rome_time_text(rome_moment({27, 4, 2026}, 9, 5), now), "lunedì 27/04 alle 09:05");
  EXPECT_EQ(rome_time_text(rome_moment({27, 4, 2058}, 9, 5), now), "sabato 27/04/2058 alle 09:05");
  EXPECT_EQ(draw_day_text({2, 1, 2027}, now), "sabato 02/01/2027");
  EXPECT_EQ(rome_log_time_text(utc(2026, 8, 22, 21, 30)), "22/08/2026 23:30");
}

}  // namespace
}  // namespace trevanto
