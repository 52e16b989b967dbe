/*
 * Checks the conversions between DrawDate, its nine-character archive text, its month codes and
 * its yyyymmdd integer key.
 */
#include "archive/date_key.h"

#include <gtest/gtest.h>

namespace trevanto {
namespace {

TEST(DateKey, ArchiveDateTextHasTwoDigitDayMonthCodeAndFourDigitYear) {
  EXPECT_EQ(archive_date_text({5, 1, 2016}), "05GEN2016");
  EXPECT_EQ(archive_date_text({7, 1, 1939}), "07GEN1939");
  EXPECT_EQ(archive_date_text({31, 12, 2099}), "31DIC2099");
}

TEST(DateKey, KeysOrderDatesAcrossMonthEnds) {
  EXPECT_EQ(date_key({7, 1, 1939}), 19390107);
  // 1 March 2016 is 20160301 and 29 February is 20160229, so plain integer order holds across the
  // month end.
  EXPECT_GT(date_key({1, 3, 2016}), date_key({29, 2, 2016}));
}

TEST(DateKey, EveryMonthCodeReadsBack) {
  for (int month = 1; month <= 12; ++month) {
    EXPECT_EQ(month_of_code(month_code(month)), month);
  }
  // Codes are case-sensitive, and an unknown code gives 0.
  EXPECT_EQ(month_of_code("gen"), 0);
  EXPECT_EQ(month_of_code("XXX"), 0);
}

TEST(DateKey, ParsesOnlyWellFormedRealDates) {
  EXPECT_EQ(parse_archive_date_text("29FEB2016"), (DrawDate{29, 2, 2016}));
  // Only the first nine characters are read; text after them is ignored.
  EXPECT_EQ(parse_archive_date_text("07GEN1939BARI"), (DrawDate{7, 1, 1939}));
  // Refused: a non-leap 29 February, 31 April, day 00, a space in the day, an unknown or lowercase
  // month code, a non-digit or a short year, and empty text.
  for (const char* damaged : {"29FEB2015", "31APR2020", "00GEN2020", "7 GEN2020", "07XXX2020",
                              "07gen2020", "07GEN20a0", "07GEN20", ""}) {
    EXPECT_EQ(parse_archive_date_text(damaged), std::nullopt) << damaged;
  }
}

}  // namespace
}  // namespace trevanto
