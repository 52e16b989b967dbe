#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "acquire/text_tokens.h"
#include "archive/date_key.h"

namespace trevanto {

// What the words around a date of a results page make of it.
enum class DateRole {
  kOwn,         // nothing near it says it is anything but the date of a draw it introduces
  kOtherEvent,  // another event's ("mancava dal 3 agosto", "fino al 12 marzo"): no draw's
  kOtherDraw,   // another draw's or the page's: next, previous, still to come, published,
                // or in parentheses (a link, a related article)
};

// A date a results page names, in one of the shapes pages write: "9/1/2024",
// "9-1-2024", "9 gennaio 2024", without the year ("13 gennaio", "5/12"), or only a
// weekday and a day ("giovedì 12 e sabato 14 marzo").
struct PageDate {
  DrawDate date;  // year 0 without one; month 0 too for a weekday and a day alone
  std::size_t begin = 0;
  std::size_t end = 0;
  int weekday = -1;  // the weekday written just before it, 0 for Sunday
  DateRole role = DateRole::kOwn;

  bool has_year() const { return date.year != 0; }
  bool has_month() const { return date.month != 0; }
  // A full date whose weekday before it is another day's ("lunedì 7 ottobre 2025").
  bool weekday_disagrees() const;
  // Whether two mentions can be of one day: what both give agrees.
  bool may_be(const PageDate& other) const;
};

// A draw's number in its year, as a page names it ("concorso n° 31", "n. 143/2025",
// "Estrazione del Lotto n°132").
struct PageConcorso {
  std::size_t begin = 0;
  std::size_t end = 0;
  int number = 0;
  int year = 0;  // 0 when the page gives none
};

// The dates and draw numbers of a page, found once, in text order.
class PageDates {
 public:
  explicit PageDates(const TokenizedText& words);

  const std::vector<PageDate>& dates() const { return dates_; }
  const std::vector<PageConcorso>& concorsi() const { return concorsi_; }

  // The first date that starts at or after `at`.
  std::vector<PageDate>::const_iterator first_date_at(std::size_t at) const;
  // The dates and draw numbers that lie wholly within [begin, end).
  std::vector<const PageDate*> dates_within(std::size_t begin, std::size_t end) const;
  std::vector<const PageConcorso*> concorsi_within(std::size_t begin, std::size_t end) const;
  // The last date with its year that starts before `at` (an article's own date).
  const PageDate* last_full_date_before(std::size_t at) const;

 private:
  void find_dates();
  // The date whose day is token `i`, if any; `last` becomes its last token.
  std::optional<PageDate> date_at(std::size_t i, std::size_t& last) const;
  void find_concorsi();
  // The role of a date from the words just around it.
  DateRole role_of(std::size_t begin, std::size_t end) const;

  const TokenizedText& words_;
  std::vector<PageDate> dates_;
  std::vector<std::size_t> full_dates_;  // the indexes of the dates with their year
  std::vector<PageConcorso> concorsi_;
};

}  // namespace trevanto
