#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace trevanto {

// A draw date as the number YYYYMMDD. Archives are ordered and compared by it,
// so 20160301 sorts after 20160229 without any calendar arithmetic.
using DateKey = std::int32_t;

// The first Lotto draw on record (7 January 1939); no import accepts an older date.
inline constexpr DateKey kEarliestDateKey = 19390107;

// Every archive record opens with the date as DDMMMYYYY, e.g. "07GEN1939".
inline constexpr int kDateTextLength = 9;

struct DrawDate {
  int day = 0;
  int month = 0;
  int year = 0;

  friend bool operator==(const DrawDate&, const DrawDate&) = default;
};

// True only for a day that exists in the Gregorian calendar (31/02 is not one).
bool is_calendar_date(int day, int month, int year);

DateKey date_key(const DrawDate& date);
DrawDate date_of_key(DateKey key);

// The archive's three-letter month code, "GEN" for 1 up to "DIC" for 12.
std::string_view month_code(int month);

// The month number of an archive code, or 0 when the text is none of the twelve.
int month_of_code(std::string_view code);

// The Italian month name in capitals between two blanks (" GENNAIO "), as results
// texts write it; the clipboard readers replace it by "/01/".
std::string_view month_name(int month);

// A number as exactly two decimal digits with a leading zero: 7 gives "07".
std::string two_digits(int value);

// "DD/MM/YYYY", as messages and reports show a date; "DD/MM" where the year goes without
// saying.
std::string display_date(const DrawDate& date);
std::string display_day_month(const DrawDate& date);

// "DDMMMYYYY" for a draw date.
std::string archive_date_text(const DrawDate& date);

// The date of a record's first nine characters, or nothing when they are not two
// digits, one of the twelve month codes and four digits naming a real calendar day.
std::optional<DrawDate> parse_archive_date_text(std::string_view text);

}  // namespace trevanto
