#include "acquire/draw_layout.h"

#include <map>
#include <set>
#include <string>

namespace trevanto {
namespace {

// How far before a date the newest stored draw must be for the archive to count as
// up to date: a week holds every gap between two draws of either game.
constexpr int kUpToDateDays = 7;

bool is_draw(const JudgedFind& find) {
  return find.not_a_draw.empty();
}

std::size_t introduction_start(const JudgedFind& find) {
  return find.introduction.heading ? find.introduction.heading->begin
                                   : find.introduction.sentence.begin;
}

// A date below the numbers that may be their own: the one they have, if any.
bool agrees(const PageDate& caption, const std::optional<DrawDate>& date) {
  return date && caption.date.day == date->day && caption.date.month == date->month &&
         (!caption.has_year() || caption.date.year == date->year);
}

// A heading between two draws that sits right under the numbers above, with a blank
// line before the numbers below, looks like the caption of those above.
bool closer_above(std::string_view text, const JudgedFind& above, const JudgedFind& below) {
  const TextSpan heading = *below.introduction.heading;
  auto blank_line = [&](std::size_t from, std::size_t to) {
    const std::string_view between = text.substr(from, to - from);
    return between.find("\n\n") != std::string_view::npos ||
           between.find("\n\r\n") != std::string_view::npos;
  };
  return !blank_line(above.draw.end, heading.begin) && blank_line(heading.end, below.draw.begin);
}

// The captions under numbers, and the headings right under numbers that may be theirs.
void weigh_captions(std::vector<JudgedFind>& finds, const TokenizedText& words,
                    const PageDates& dates) {
  bool captions = false;
  for (std::size_t i = 0; i < finds.size(); ++i) {
    const JudgedFind& find = finds[i];
    if (!is_draw(find))
      continue;
    const bool last = i + 1 == finds.size();
    const TextSpan below =
        what_follows(words, find.draw.end, last ? words.text().size() : finds[i + 1].draw.begin);
    if (!last && below.end > introduction_start(finds[i + 1])) {
      JudgedFind& next = finds[i + 1];
      if (is_draw(next) && next.stated_by_heading && next.draw.numbers != find.draw.numbers &&
          (!find.introduced_with_date || closer_above(words.text(), find, next))) {
        // Then every date of the page may stand under its numbers, not above.
        make_to_check(next.draw,
                      "la data sopra questi numeri può essere di quelli prima: verificare");
        captions = true;
      }
      continue;
    }
    for (const PageDate* date : dates.dates_within(below.begin, below.end)) {
      if (date->role == DateRole::kOwn && date->has_month() && !agrees(*date, find.draw.date))
        captions = true;
    }
  }
  if (!captions)
    return;
  for (JudgedFind& find : finds) {
    if (is_draw(find) && find.draw.origin == DateOrigin::kStated)
      make_to_check(find.draw, "il testo ha una data anche sotto i numeri: verificare");
  }
}

void weigh_shared_dates(std::vector<JudgedFind>& finds) {
  std::map<DateKey, std::set<std::vector<std::string>>> numbers_by_date;
  for (const JudgedFind& find : finds) {
    if (is_draw(find) && find.draw.date && find.draw.origin == DateOrigin::kStated)
      numbers_by_date[date_key(*find.draw.date)].insert(find.draw.numbers);
  }
  for (JudgedFind& find : finds) {
    if (is_draw(find) && find.draw.date && numbers_by_date[date_key(*find.draw.date)].size() > 1)
      make_to_check(find.draw, "il testo dà la stessa data a due estrazioni: verificare");
  }
}

void weigh_gaps(std::vector<JudgedFind>& finds, const DrawCalendar& calendar) {
  const auto newest = calendar.newest();
  if (!newest || !calendar.knows_draw_days())
    return;
  std::set<DateKey> in_text;
  for (const JudgedFind& find : finds) {
    if (find.draw.date)
      in_text.insert(date_key(*find.draw.date));
  }
  for (JudgedFind& find : finds) {
    if (!is_draw(find) || !find.draw.date || find.draw.origin != DateOrigin::kStated)
      continue;
    const int days = day_number(*find.draw.date) - day_number(*newest);
    if (days <= 1 || days > kUpToDateDays)
      continue;
    for (const DrawDate& missing : calendar.missing_draw_days(*newest, *find.draw.date)) {
      if (in_text.count(date_key(missing)) == 0) {
        make_to_check(find.draw, "manca ancora l'estrazione del " + display_day_month(missing) +
                                     ": verificare che questi non siano i suoi numeri");
        break;
      }
    }
  }
}

}  // namespace

void weigh_layout(std::vector<JudgedFind>& finds, const TokenizedText& words,
                  const PageDates& dates, const DrawCalendar& calendar) {
  weigh_captions(finds, words, dates);
  weigh_shared_dates(finds);
  weigh_gaps(finds, calendar);
}

}  // namespace trevanto
