#include "acquire/draw_layout.h"

#include <map>
#include <set>
#include <string>

namespace trevanto {
namespace {

bool is_draw(const JudgedFind& find) {
  return find.seems.empty();
}

bool has_dated_label(const JudgedFind& find) {
  return find.label.found() && !find.label.dates.empty();
}

// Where the words that introduce a draw start: its label's top, or its numbers.
std::size_t label_start(const JudgedFind& find) {
  return find.label.found() ? find.label.parts.back().begin : find.draw.begin;
}

void lose_confidence(JudgedFind& find, const std::string& note) {
  make_to_check(find.draw, note);
  find.candidate = false;
}

// A caption below numbers that may be their own: the date they have, if any.
bool agrees(const PageDate& caption, const std::optional<DrawDate>& date) {
  return date && caption.date.day == date->day && caption.date.month == date->month &&
         (!caption.has_year() || caption.date.year == date->year);
}

bool blank_line_between(std::string_view text, std::size_t from, std::size_t to) {
  const std::string_view between = text.substr(from, to - from);
  return between.find("\n\n") != std::string_view::npos ||
         between.find("\n\r\n") != std::string_view::npos;
}

// A label between two draws that sits right under the numbers above, with a blank line
// before the numbers below, looks like the caption of those above.
bool closer_above(std::string_view text, const JudgedFind& above, const JudgedFind& below) {
  const std::size_t top = label_start(below);
  return !blank_line_between(text, above.draw.end, top) &&
         blank_line_between(text, top, below.draw.begin);
}

// Whether the lines of `span` hold a dated label whose date is not `date`.
bool caption_with_another_date(const TokenizedText& words, const PageDates& dates, TextSpan span,
                               const std::optional<DrawDate>& date, words::Game game) {
  const std::string_view text = words.text();
  std::size_t line_begin = span.begin;
  while (line_begin < span.end) {
    std::size_t line_end = line_begin;
    while (line_end < span.end && text[line_end] != '\n')
      ++line_end;
    const DrawLabel label = line_label(words, dates, {line_begin, line_end}, game);
    if (label.ties) {
      for (const PageDate* caption : label.dates) {
        if (caption->has_month() && !agrees(*caption, date))
          return true;
      }
    }
    line_begin = line_end + 1;
  }
  return false;
}

void weigh_captions(std::vector<JudgedFind>& finds, const TokenizedText& words,
                    const PageDates& dates, words::Game game) {
  bool captions = false;
  for (std::size_t i = 0; i < finds.size(); ++i) {
    const JudgedFind& find = finds[i];
    if (!is_draw(find))
      continue;
    const bool last = i + 1 == finds.size();
    const TextSpan below =
        what_follows(words, find.draw.end, last ? words.text().size() : finds[i + 1].draw.begin);
    if (!last && below.end > label_start(finds[i + 1])) {
      JudgedFind& next = finds[i + 1];
      if (is_draw(next) && has_dated_label(next) && next.draw.numbers != find.draw.numbers &&
          (!has_dated_label(find) || closer_above(words.text(), find, next))) {
        // Then every label of the page may stand under its numbers, not above.
        lose_confidence(next, "la data sopra questi numeri può essere di quelli prima: verificare");
        captions = true;
      }
      continue;
    }
    captions = captions || caption_with_another_date(words, dates, below, find.draw.date, game);
  }
  if (!captions)
    return;
  for (JudgedFind& find : finds) {
    if (is_draw(find) && find.candidate)
      lose_confidence(find, "il testo ha una data anche sotto i numeri: verificare");
  }
}

void weigh_shared_dates(std::vector<JudgedFind>& finds) {
  std::map<DateKey, std::set<std::vector<std::string>>> numbers_by_date;
  for (const JudgedFind& find : finds) {
    if (is_draw(find) && find.draw.date && find.draw.origin != DateOrigin::kGuess)
      numbers_by_date[date_key(*find.draw.date)].insert(find.draw.numbers);
  }
  for (JudgedFind& find : finds) {
    if (is_draw(find) && find.draw.date && find.draw.origin != DateOrigin::kGuess &&
        numbers_by_date[date_key(*find.draw.date)].size() > 1)
      lose_confidence(find, "il testo dà la stessa data a due estrazioni: verificare");
  }
}

}  // namespace

void weigh_layout(std::vector<JudgedFind>& finds, const TokenizedText& words,
                  const PageDates& dates, words::Game game) {
  weigh_captions(finds, words, dates, game);
  weigh_shared_dates(finds);
}

}  // namespace trevanto
