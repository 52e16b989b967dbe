#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "acquire/draw_calendar.h"
#include "acquire/text_tokens.h"
#include "acquire/tolerant_reading.h"
#include "archive/date_key.h"

namespace trevanto {

// Which date of a results page belongs to a draw found in it, and how sure the words
// make it (see tolerant_reading.h). The dates are found once, when it is made.
class DrawDating {
 public:
  explicit DrawDating(const TokenizedText& words);

  // The date of a draw whose numbers run from `begin` to `end`, the previous draw
  // ending at `floor`, and how sure the text makes it.
  void date_draw(ProposedDraw& draw, std::size_t begin, std::size_t end, std::size_t floor,
                 const DrawCalendar& calendar) const;

 private:
  // A date of the text with what is known about it.
  struct FoundDate {
    DrawDate date;  // the year is 0 when the text gives none ("sabato 13 gennaio")
    std::size_t begin = 0;
    std::size_t end = 0;
    int weekday = -1;       // the weekday written just before it, 0 for Sunday
    bool excluded = false;  // announced as another date than a draw's own
    bool doubtful = false;  // a weekday before it that does not match
    bool tied = false;      // introduced by words that name the draw
    bool has_year() const { return date.year != 0; }
  };

  // A draw's number in its year ("concorso n° 31", "n. 143/2025").
  struct FoundConcorso {
    std::size_t begin = 0;
    int number = 0;
    int year = 0;        // 0 when the text gives none
    bool later = false;  // in a sentence about a draw still to come
  };

  std::vector<FoundDate>::const_iterator first_date_at(std::size_t at) const;
  void find_concorsi();
  // The draw number named nearest before the numbers, after `start`.
  const FoundConcorso* concorso_before(std::size_t start, std::size_t begin) const;
  // What a draw number says of a date the words tie to the draw: empty when it agrees
  // or the archive cannot tell.
  std::string concorso_disagrees(const FoundConcorso& concorso, const DrawDate& date,
                                 const DrawCalendar& calendar) const;
  // The first date after the numbers in the same paragraph.
  const FoundDate* date_after(std::size_t end) const;
  // A date that stands as the heading right above the numbers: nothing but blanks,
  // punctuation and at most two line breaks between them.
  bool heads(const FoundDate& date, std::size_t begin) const;
  // The year of a day and month, from the archive: the one that puts the date after
  // the newest stored draw and within a year of it, on a draw day, on the weekday the
  // text names, and on or shortly before the article's own full date when the text
  // holds one. No such year, or two: nothing (the archive may be far behind).
  std::optional<DrawDate> resolve_year(const FoundDate& partial,
                                       const DrawCalendar& calendar) const;
  // A weekday, "ieri" or "oggi" shortly before the draw.
  bool mentions_a_day(std::size_t start, std::size_t begin) const;
  // The weekday named shortly before the draw, or -1.
  int weekday_named(std::size_t start, std::size_t begin) const;
  void find_dates();
  // The stretch of a date's line before it, in capitals.
  std::string line_before(std::size_t begin, std::size_t length) const;
  // In parentheses on its line (a link, a related article), after words that make it
  // a publication date, another draw's date or another event's ("dal", "fino al"), or
  // followed by words of a draw still to come ("ci saranno", "si terrà", "in palio").
  bool announced_otherwise(std::size_t begin, std::size_t end) const;
  std::string line_after(std::size_t end, std::size_t length) const;
  std::string competing_words(const FoundDate& chosen, const DrawDate& date,
                              std::size_t begin) const;
  // After words that name the draw: "estrazione del", "concorso", "i numeri di
  // sabato", "combinazione vincente del".
  bool announced_as_the_draw(std::size_t begin) const;
  static int weekday_before(const Token& word, std::string_view upper, std::string_view separator);

  const TokenizedText& words_;
  std::vector<FoundDate> dates_;
  std::vector<FoundConcorso> concorsi_;
};

}  // namespace trevanto
