/*
 * Converts draw dates between the day-month-year form, the YYYYMMDD key, the display texts and the
 * archive's DDMMMYYYY text, which parse_archive_date_text reads back with each field checked.
 * Months index both tables from 1, and a month outside 1 to 12 gives an empty code or name.
 */
#include "archive/date_key.h"

#include <array>
#include <chrono>

namespace trevanto {
namespace {

// Index 0 is January; month_of_code searches this table, so its order sets the month number of
// each code.
constexpr std::array<std::string_view, 12> kMonthCodes = {"GEN", "FEB", "MAR", "APR", "MAG", "GIU",
                                                          "LUG", "AGO", "SET", "OTT", "NOV", "DIC"};

constexpr std::array<std::string_view, 12> kMonthNames = {
    " GENNAIO ", " FEBBRAIO ", " MARZO ",     " APRILE ",  " MAGGIO ",   " GIUGNO ",
    " LUGLIO ",  " AGOSTO ",   " SETTEMBRE ", " OTTOBRE ", " NOVEMBRE ", " DICEMBRE "};

bool all_digits(std::string_view text) {
  if (text.empty())
    return false;
  for (char c : text) {
    if (c < '0' || c > '9')
      return false;
  }
  return true;
}

int digits_value(std::string_view text) {
  int value = 0;
  for (char c : text)
    value = value * 10 + (c - '0');
  return value;
}

}  // namespace

// The ranges are tested first because day and month are cast to unsigned below; ok() then rejects
// a day past its month's end, so 29/2/1900 fails while 29/2/2000 passes.
bool is_calendar_date(int day, int month, int year) {
  if (day < 1 || day > 31 || month < 1 || month > 12 || year < 1 || year > 9999)
    return false;
  const std::chrono::year_month_day date{std::chrono::year{year},
                                         std::chrono::month{static_cast<unsigned>(month)},
                                         std::chrono::day{static_cast<unsigned>(day)}};
  return date.ok();
}

DateKey date_key(const DrawDate& date) {
  return static_cast<DateKey>(date.year * 10000 + date.month * 100 + date.day);
}

// Splits the key by its decimal digits: 20160229 gives day 29, month 2, year 2016.
DrawDate date_of_key(DateKey key) {
  return DrawDate{key % 100, key / 100 % 100, key / 10000};
}

std::string_view month_code(int month) {
  if (month < 1 || month > 12)
    return {};
  return kMonthCodes[static_cast<std::size_t>(month - 1)];
}

int month_of_code(std::string_view code) {
  for (std::size_t i = 0; i < kMonthCodes.size(); ++i) {
    if (kMonthCodes[i] == code)
      return static_cast<int>(i) + 1;
  }
  return 0;
}

std::string_view month_name(int month) {
  if (month < 1 || month > 12)
    return {};
  return kMonthNames[static_cast<std::size_t>(month - 1)];
}

std::string two_digits(int value) {
  if (value >= 0 && value < 100) {
    return std::string{static_cast<char>('0' + value / 10), static_cast<char>('0' + value % 10)};
  }
  // A value of 100 or more keeps all its digits: 123 gives "123".
  std::string text = std::to_string(value);
  if (text.size() < 2)
    text.insert(0, 2 - text.size(), '0');
  return text;
}

std::string display_date(const DrawDate& date) {
  return display_day_month(date) + "/" + std::to_string(date.year);
}

std::string display_day_month(const DrawDate& date) {
  return two_digits(date.day) + "/" + two_digits(date.month);
}

std::string archive_date_text(const DrawDate& date) {
  std::string text = two_digits(date.day);
  text += month_code(date.month);
  std::string year = std::to_string(date.year);
  // Years below 1000 are padded so the text stays nine characters: year 800 gives "0800".
  if (year.size() < 4)
    year.insert(0, 4 - year.size(), '0');
  text += year;
  return text;
}

std::optional<DrawDate> parse_archive_date_text(std::string_view text) {
  // Only the first nine characters are read, so a whole record may be passed.
  if (text.size() < static_cast<std::size_t>(kDateTextLength))
    return std::nullopt;
  const std::string_view day = text.substr(0, 2);
  const std::string_view code = text.substr(2, 3);
  const std::string_view year = text.substr(5, 4);
  if (!all_digits(day) || !all_digits(year))
    return std::nullopt;
  // An unknown month code gives month 0, which is_calendar_date then rejects.
  const DrawDate date{digits_value(day), month_of_code(code), digits_value(year)};
  if (!is_calendar_date(date.day, date.month, date.year))
    return std::nullopt;
  return date;
}

}  // namespace trevanto
