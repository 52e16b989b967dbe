/*
 * Scans a tokenized page once, on construction, for dates and draw numbers, then answers range
 * queries over them by binary search. find_dates walks the tokens, lets date_at read the longest
 * date that starts at each number, skips the tokens it used, and asks role_of for the date's role
 * from the rest of its line before it and a few characters after it. The queries rely on dates_,
 * full_dates_ and concorsi_ being in ascending order of begin, which the forward scans give.
 */
#include "acquire/page_dates.h"

#include <algorithm>
#include <string>

#include "acquire/draw_calendar.h"
#include "acquire/reading_words.h"
#include "acquire/results_text.h"

namespace trevanto {
namespace {

// How much of a date's line before it is read for parentheses and announcing words,
// and how much of that decides that it is another draw's or the page's.
constexpr std::size_t kLineContext = 200;
// Character counts for role_of: event words are sought in the last 24 characters before the date,
// announcing words in the last 60, and future words in the 40 after it.
constexpr std::size_t kAnnouncingContext = 60;
constexpr std::size_t kEventContext = 24;
constexpr std::size_t kFutureContext = 40;

// Nothing but blanks, or a weekday and blanks ("SABATO ", "GIOVEDÌ ").
bool blanks_or_weekday(std::string_view text) {
  const std::size_t start = text.find_first_not_of(' ');
  if (start == std::string_view::npos)
    return true;
  text.remove_prefix(start);
  // Exactly one word followed by at least one blank is accepted, so "SABATO" with no blank after
  // it is refused.
  const std::size_t word_end = text.find(' ');
  if (word_end == std::string_view::npos ||
      text.find_first_not_of(' ', word_end) != std::string_view::npos)
    return false;
  return words::weekday_of_word(text.substr(0, word_end)) >= 0;
}

}  // namespace

bool PageDate::weekday_disagrees() const {
  return has_year() && weekday >= 0 && weekday_of(date) != static_cast<unsigned>(weekday);
}

bool PageDate::may_be(const PageDate& other) const {
  if (date.day != other.date.day)
    return false;
  if (has_month() && other.has_month() && date.month != other.date.month)
    return false;
  if (has_year() && other.has_year() && date.year != other.date.year)
    return false;
  // Each part is compared only when both mentions give it: "12 marzo" may be 12/03/2024, but never
  // the 13th or another month's 12th.
  return weekday < 0 || other.weekday < 0 || weekday == other.weekday;
}

PageDates::PageDates(const TokenizedText& words) : words_(words) {
  find_dates();
  // full_dates_ is filled only after find_dates, in the order of dates_, so it stays sorted by
  // begin.
  for (std::size_t i = 0; i < dates_.size(); ++i) {
    if (dates_[i].has_year())
      full_dates_.push_back(i);
  }
  find_concorsi();
}

const PageDate* PageDates::last_full_date_before(std::size_t at) const {
  // Finds the first full date starting at or after `at`; the one before it is the answer. With
  // full dates at 10 and 80, `at` 80 gives the one at 10, and `at` 10 gives nullptr.
  const auto after = std::lower_bound(
      full_dates_.begin(), full_dates_.end(), at,
      [&](std::size_t index, std::size_t from) { return dates_[index].begin < from; });
  return after == full_dates_.begin() ? nullptr : &dates_[*(after - 1)];
}

std::vector<PageDate>::const_iterator PageDates::first_date_at(std::size_t at) const {
  return std::lower_bound(dates_.begin(), dates_.end(), at,
                          [](const PageDate& date, std::size_t from) { return date.begin < from; });
}

std::vector<const PageDate*> PageDates::dates_within(std::size_t begin, std::size_t end) const {
  std::vector<const PageDate*> within;
  for (auto it = first_date_at(begin); it != dates_.end() && it->begin < end; ++it) {
    if (it->end <= end)
      within.push_back(&*it);
  }
  return within;
}

std::vector<const PageConcorso*> PageDates::concorsi_within(std::size_t begin,
                                                            std::size_t end) const {
  std::vector<const PageConcorso*> within;
  auto it = std::lower_bound(
      concorsi_.begin(), concorsi_.end(), begin,
      [](const PageConcorso& concorso, std::size_t from) { return concorso.begin < from; });
  for (; it != concorsi_.end() && it->begin < end; ++it) {
    if (it->end <= end)
      within.push_back(&*it);
  }
  return within;
}

void PageDates::find_dates() {
  for (std::size_t i = 0; i < words_.tokens().size(); ++i) {
    std::size_t last = i;
    // `last` starts at i, so a miss or a weekday-and-day date moves on by one token, while a date
    // with a month skips past its month or year so they are not read again as a day.
    if (auto found = date_at(i, last)) {
      found->role = role_of(found->begin, found->end);
      dates_.push_back(*found);
      i = last;
    }
  }
}

std::optional<PageDate> PageDates::date_at(std::size_t i, std::size_t& last) const {
  const std::vector<Token>& tokens = words_.tokens();
  const Token& day = tokens[i];
  if (!day.number || day.size() > 2 || day.value < 1 || day.value > 31)
    return std::nullopt;
  // Only the word just before the day, on the same line, can be its weekday.
  const int weekday = i > 0 && !tokens[i - 1].number && !has_line_break(words_.separator(i - 1, i))
                          ? words::weekday_of_word(words_.upper(i - 1))
                          : -1;
  int month = 0;
  bool numeric = false;
  std::string_view first;
  if (i + 1 < tokens.size()) {
    first = words_.separator(i, i + 1);
    const Token& middle = tokens[i + 1];
    if (middle.number && middle.size() <= 2 && (first == "/" || first == "-")) {
      month = middle.value;
      numeric = true;
    } else if (!middle.number && blanks_only(first)) {
      month = words::month_of_word(words_.upper(i + 1));
    }
  }
  if (month < 1 || month > 12) {
    // Only a weekday and a day: "giovedì 12 e sabato 14 marzo" names two draws; but
    // "sabato 20:00" is an hour.
    const bool hour =
        i + 1 < tokens.size() && tokens[i + 1].number && (first == ":" || first == ".");
    if (weekday < 0 || hour)
      return std::nullopt;
    // The date begins at the weekday token, which exists because a weekday of 0 or more needs i >
    // 0.
    return PageDate{DrawDate{day.value, 0, 0}, tokens[i - 1].begin, day.end, weekday};
  }
  // With its year: "9/1/2024", "9-1-2024", "9 gennaio 2024".
  last = i + 1;
  if (i + 2 < tokens.size() && tokens[i + 2].number && tokens[i + 2].size() == 4) {
    const std::string_view second = words_.separator(i + 1, i + 2);
    // A numeric date keeps one separator: "9/1/2024" and "9-1-2024" match, while "9/1-2024" fails
    // here and is read as "9/1" without its year.
    if ((numeric && second == first) || (!numeric && blanks_only(second))) {
      const auto date = read_date_token(std::to_string(day.value) + "/" + std::to_string(month) +
                                        "/" + std::to_string(tokens[i + 2].value));
      if (!date)
        return std::nullopt;
      last = i + 2;
      return PageDate{*date, day.begin, tokens[last].end, weekday};
    }
  }
  // Without it: "13 gennaio", "5/12"; not a part of a longer run of figures.
  if (numeric && (first != "/" || (i + 2 < tokens.size() && tokens[i + 2].number &&
                                   words_.separator(i + 1, i + 2) == first)))
    return std::nullopt;
  if (!is_calendar_date(day.value, month, 2000))  // 29/02 is a day of some years
    return std::nullopt;
  return PageDate{DrawDate{day.value, month, 0}, day.begin, tokens[last].end, weekday};
}

DateRole PageDates::role_of(std::size_t begin, std::size_t end) const {
  const std::string_view upper = words_.upper_text();
  // The context is the date's own line, but no more than 200 characters back; with no newline in
  // that window it starts 200 characters before the date.
  const std::size_t from = begin > kLineContext ? begin - kLineContext : 0;
  const std::size_t line = words_.text().substr(from, begin - from).rfind('\n');
  const std::size_t line_start = line == std::string_view::npos ? from : from + line + 1;
  const std::string_view before = upper.substr(line_start, begin - line_start);
  auto last = [&](std::size_t length) {
    return before.substr(before.size() > length ? before.size() - length : 0);
  };
  // A weekday between the words and the date ("dal sabato 3 agosto") changes nothing.
  const std::string just = " " + std::string(last(kEventContext));
  for (std::string_view word : words::kOtherEventWords) {
    // Only the last occurrence of each event word counts, and only if blanks or one weekday alone
    // stand between it and the date. The checks run in order and the first match decides, so an
    // event word outweighs parentheses and announcing words.
    const std::size_t at = just.rfind(word);
    if (at != std::string::npos &&
        blanks_or_weekday(std::string_view(just).substr(at + word.size())))
      return DateRole::kOtherEvent;
  }
  if (std::count(before.begin(), before.end(), '(') > std::count(before.begin(), before.end(), ')'))
    return DateRole::kOtherDraw;
  if (words::has_any(last(kAnnouncingContext), words::kOtherDrawWords))
    return DateRole::kOtherDraw;
  std::string_view after = upper.substr(end, kFutureContext);
  // The look-ahead stops at the first newline, full stop or semicolon, so the next sentence's
  // words are not read.
  after = after.substr(0, after.find_first_of("\n.;"));
  if (words::has_any(after, words::kFutureWords))
    return DateRole::kOtherDraw;
  return DateRole::kOwn;
}

void PageDates::find_concorsi() {
  const std::vector<Token>& tokens = words_.tokens();
  // "CONCORSO" may be followed by the number itself; the other three heads need a marker first, so
  // "Lotto 5" gives no draw number.
  for (std::size_t i = 0; i + 1 < tokens.size(); ++i) {
    const std::string_view word = words_.upper(i);
    std::size_t at = i + 1;
    if (word != "CONCORSO") {
      // "Estrazione del Lotto n°132", "SuperEnalotto n. 31".
      if (word != "ESTRAZIONE" && word != "LOTTO" && word != "SUPERENALOTTO")
        continue;
      if (tokens[at].number)
        continue;
    }
    if (!tokens[at].number) {
      const std::string_view marker = words_.upper(at);
      if (marker != "N" && marker != "NR" && marker != "NUMERO")
        continue;
      ++at;
    }
    if (at >= tokens.size() || !tokens[at].number || tokens[at].size() > 3 ||
        tokens[at].value < 1 || has_line_break(words_.separator(i, at)))
      continue;
    PageConcorso found{tokens[i].begin, tokens[at].end, tokens[at].value, 0};
    // A "/" and four digits right after give the year: "n. 143/2025" yields 143 and 2025, ending
    // at the year.
    if (at + 1 < tokens.size() && tokens[at + 1].number && tokens[at + 1].size() == 4 &&
        words_.separator(at, at + 1) == "/") {
      found.year = tokens[at + 1].value;
      found.end = tokens[at + 1].end;
    }
    concorsi_.push_back(found);
    i = at;
  }
}

}  // namespace trevanto
