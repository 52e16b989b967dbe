#include "acquire/draw_dating.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "acquire/results_text.h"

namespace trevanto {
namespace {

// How far before a draw its date may stand.
constexpr std::size_t kDateWindow = 300;
// How much of a date's line before it is read for parentheses and announcing words.
constexpr std::size_t kLineContext = 200;

constexpr std::array<std::string_view, 12> kMonthNames = {
    "GENNAIO", "FEBBRAIO", "MARZO",     "APRILE",  "MAGGIO",   "GIUGNO",
    "LUGLIO",  "AGOSTO",   "SETTEMBRE", "OTTOBRE", "NOVEMBRE", "DICEMBRE"};

// Weekdays from Sunday, by the letters before the accent ("GIOVED" of "GIOVEDÌ").
constexpr std::array<std::string_view, 7> kWeekdays = {"DOMENICA", "LUNED",  "MARTED", "MERCOLED",
                                                       "GIOVED",   "VENERD", "SABATO"};

// Words that make a date the draw's own when they stand before it on its line.
constexpr std::array<std::string_view, 7> kDrawWords = {
    "ESTRAZION", "CONCORSO", "NUMERI", "COMBINAZION", "SESTINA", "RISULTAT", "VINCENT"};

// Words of the past beside numbers: they are an earlier draw's.
constexpr std::array<std::string_view, 4> kPastWords = {"L'ULTIM", "PRECEDENT", "SCORS",
                                                        "ALTRA SERA"};

// Words that, just before a date, make it another event's ("la sestina che mancava
// dal 3 agosto", "fino al 12 marzo", "come il 4 maggio").
constexpr std::array<std::string_view, 6> kOtherEventWords = {
    " DAL ", " DALL'", " DA ", "FINO AL ", "COME IL ", "RISPETTO AL "};

// Words that, just after a date, make it a draw still to come.
constexpr std::array<std::string_view, 6> kFutureWords = {"CI SARANN",  "CI SAR",   "SI TERR",
                                                          "SI SVOLGER", "IN PALIO", "PROSSIM"};

// How far after a draw its date may stand (in the same paragraph), and how close an
// article's own date follows the draw it reports.
constexpr std::size_t kDateAfterWindow = 300;
constexpr int kArticleDays = 7;
constexpr int kYearDays = 366;

// Nothing but blanks, or a weekday and blanks ("SABATO ", "GIOVEDÌ ").
bool blanks_or_weekday(std::string_view text) {
  const std::size_t start = text.find_first_not_of(' ');
  if (start == std::string_view::npos)
    return true;
  text.remove_prefix(start);
  const std::size_t word_end = text.find(' ');
  if (word_end == std::string_view::npos ||
      text.find_first_not_of(' ', word_end) != std::string_view::npos)
    return false;
  return std::any_of(kWeekdays.begin(), kWeekdays.end(),
                     [&](std::string_view day) { return text.starts_with(day); });
}

}  // namespace

DrawDating::DrawDating(const TokenizedText& words) : words_(words) {
  find_dates();
  find_concorsi();
}

void DrawDating::date_draw(ProposedDraw& draw, std::size_t begin, std::size_t end,
                           std::size_t floor, const DrawCalendar& calendar) const {
  const FoundDate* chosen = nullptr;
  std::optional<DrawDate> date;
  const std::size_t start = std::max(floor, begin > kDateWindow ? begin - kDateWindow : 0);
  std::vector<const FoundDate*> before;
  for (auto it = first_date_at(start); it != dates_.end() && it->begin < begin; ++it) {
    if (it->end <= begin && !it->excluded)
      before.push_back(&*it);
  }
  if (!before.empty()) {
    chosen = before.back();
    if (chosen->has_year()) {
      // Every full date of the window must be this one: two candidates, no answer.
      for (const FoundDate* other : before) {
        if (other->has_year() && (other->doubtful || !(other->date == chosen->date)))
          return;
      }
      date = chosen->date;
    } else {
      date = resolve_year(*chosen, calendar);
    }
  } else if (const FoundDate* after = date_after(end)) {
    chosen = after;
    date = after->has_year() ? (after->doubtful ? std::nullopt : std::optional(after->date))
                             : resolve_year(*after, calendar);
  }
  const bool stated = date && (chosen->tied || heads(*chosen, begin));
  // A day the game does not draw on is no draw's date; but a full date the text ties
  // to the draw may be a holiday draw moved to another day: to check.
  if (date && !calendar.is_draw_day(*date)) {
    if (!(stated && chosen->has_year()))
      date.reset();
    else if (calendar.newest()) {
      draw.date = date;
      draw.origin = DateOrigin::kToCheck;
      draw.note = "di solito in questo giorno non ci sono estrazioni: verificare";
      return;
    }
  }
  const FoundConcorso* concorso = concorso_before(start, begin);
  if (date) {
    draw.date = date;
    draw.origin = stated ? DateOrigin::kStated : DateOrigin::kToCheck;
    if (stated)
      draw.note = competing_words(*chosen, *date, begin);
    if (stated && draw.note.empty() && concorso)
      draw.note = concorso_disagrees(*concorso, *date, calendar);
    if (!draw.note.empty())
      draw.origin = DateOrigin::kToCheck;
    return;
  }
  // No date, but the draw's number with its year, or with an archive up to date: the
  // date the archive gives that number, as a proposal.
  if (!chosen && concorso) {
    const auto newest = calendar.newest();
    const int year = concorso->year != 0 ? concorso->year : newest ? newest->year : 0;
    if (const auto proposed = calendar.date_of_concorso(year, concorso->number)) {
      draw.date = proposed;
      draw.origin = DateOrigin::kCalendar;
      draw.note = "proposta dal concorso n° " + std::to_string(concorso->number);
      return;
    }
  }
  // Only a weekday or "ieri sera": the calendar's next draw day, as a proposal.
  if (!chosen && mentions_a_day(start, begin)) {
    if (const auto next = calendar.next_draw_day(weekday_named(start, begin))) {
      draw.date = next;
      draw.origin = DateOrigin::kCalendar;
    }
  }
}

// What competes with a date the words tie to the draw, said in a few words; empty
// when nothing does. Between the date and the numbers, words of the past ("l'ultimo",
// "precedente", "ieri"), or a weekday that is not the date's, make the numbers
// another draw's.
std::string DrawDating::competing_words(const FoundDate& chosen, const DrawDate& date,
                                        std::size_t begin) const {
  const std::size_t from = std::min(chosen.end, begin);
  std::string between(words_.upper_text().substr(from, begin - from));
  // The clause of another event's date ("che mancava dal 3 agosto dello scorso anno")
  // speaks of that event, not of these numbers.
  for (auto it = first_date_at(from); it != dates_.end() && it->begin < begin; ++it) {
    if (!it->excluded)
      continue;
    const std::size_t clause_start = it->begin > from + 25 ? it->begin - 25 - from : 0;
    std::size_t clause_end = between.find_first_of(",;.:\n", it->end - from);
    if (clause_end == std::string::npos)
      clause_end = between.size();
    std::fill(between.begin() + static_cast<std::ptrdiff_t>(clause_start),
              between.begin() + static_cast<std::ptrdiff_t>(clause_end), ' ');
  }
  for (const std::string_view word : kPastWords) {
    if (between.find(word) != std::string::npos)
      return "il testo dice che i numeri sono di un'estrazione precedente: verificare";
  }
  if (between.find("IERI") != std::string::npos)
    return "il testo dice \"ieri\": verificare";
  for (std::size_t d = 0; d < kWeekdays.size(); ++d) {
    if (d != weekday_of(date) && between.find(kWeekdays[d]) != std::string::npos) {
      std::string named(kWeekdays[d]);
      for (char& c : named)
        c = static_cast<char>(c - 'A' + 'a');
      return "il testo parla di " + named + (d == 0 || d == 6 ? "" : "ì") + ": verificare";
    }
  }
  return {};
}

void DrawDating::find_concorsi() {
  const std::vector<Token>& tokens = words_.tokens();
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
    FoundConcorso found{tokens[i].begin, tokens[at].value, 0, false};
    if (at + 1 < tokens.size() && tokens[at + 1].number && tokens[at + 1].size() == 4 &&
        words_.separator(at, at + 1) == "/")
      found.year = tokens[at + 1].value;
    // A draw still to come: its sentence says so ("ci saranno …, concorso n° 32").
    const std::string_view text = words_.upper_text();
    const std::size_t sentence = text.find_last_of(".;\n", found.begin);
    const std::size_t from = sentence == std::string_view::npos ? 0 : sentence + 1;
    const std::string_view before = text.substr(from, found.begin - from);
    found.later = std::any_of(kFutureWords.begin(), kFutureWords.end(), [&](std::string_view w) {
      return before.find(w) != std::string_view::npos;
    });
    concorsi_.push_back(found);
    i = at;
  }
}

const DrawDating::FoundConcorso* DrawDating::concorso_before(std::size_t start,
                                                             std::size_t begin) const {
  auto it = std::lower_bound(
      concorsi_.begin(), concorsi_.end(), begin,
      [](const FoundConcorso& concorso, std::size_t at) { return concorso.begin < at; });
  while (it != concorsi_.begin()) {
    --it;
    if (it->begin < start)
      return nullptr;
    if (!it->later)
      return &*it;
  }
  return nullptr;
}

std::string DrawDating::concorso_disagrees(const FoundConcorso& concorso, const DrawDate& date,
                                           const DrawCalendar& calendar) const {
  const auto counted = calendar.concorso_of(date);
  if ((concorso.year != 0 && concorso.year != date.year) ||
      (counted && *counted != concorso.number)) {
    return "il concorso n° " + std::to_string(concorso.number) + " non è quello del " +
           display_date(date) + ": verificare";
  }
  return {};
}

std::vector<DrawDating::FoundDate>::const_iterator DrawDating::first_date_at(std::size_t at) const {
  return std::lower_bound(
      dates_.begin(), dates_.end(), at,
      [](const FoundDate& date, std::size_t from) { return date.begin < from; });
}

// The first date after the numbers in the same paragraph.
const DrawDating::FoundDate* DrawDating::date_after(std::size_t end) const {
  for (auto it = first_date_at(end); it != dates_.end(); ++it) {
    if (it->begin > end + kDateAfterWindow)
      return nullptr;
    const std::string_view between = words_.text().substr(end, it->begin - end);
    if (between.find("\n\n") != std::string_view::npos ||
        between.find("\n\r\n") != std::string_view::npos)
      return nullptr;  // another paragraph
    if (!it->excluded)
      return &*it;
  }
  return nullptr;
}

// A date that stands as the heading right above the numbers: nothing but blanks,
// punctuation and at most two line breaks between them.
bool DrawDating::heads(const FoundDate& date, std::size_t begin) const {
  if (date.end > begin)
    return false;
  const std::string_view between = words_.text().substr(date.end, begin - date.end);
  int breaks = 0;
  for (const char c : between) {
    if (c == '\n')
      ++breaks;
    else if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))
      return false;
  }
  return breaks <= 2;
}

// The year of a day and month, from the archive: the one that puts the date after
// the newest stored draw and within a year of it, on a draw day, on the weekday the
// text names, and on or shortly before the article's own full date when the text
// holds one. No such year, or two: nothing (the archive may be far behind).
std::optional<DrawDate> DrawDating::resolve_year(const FoundDate& partial,
                                                 const DrawCalendar& calendar) const {
  const auto newest = calendar.newest();
  if (!newest)
    return std::nullopt;
  const FoundDate* article = nullptr;
  for (auto it = dates_.begin(); it != dates_.end() && it->begin < partial.begin; ++it) {
    if (it->has_year())
      article = &*it;
  }
  std::optional<DrawDate> found;
  for (const int year : {newest->year, newest->year + 1}) {
    if (!is_calendar_date(partial.date.day, partial.date.month, year))
      continue;
    const DrawDate date{partial.date.day, partial.date.month, year};
    const int after_newest = day_number(date) - day_number(*newest);
    if (after_newest <= 0 || after_newest > kYearDays)
      continue;
    if (partial.weekday >= 0 && weekday_of(date) != static_cast<unsigned>(partial.weekday))
      continue;
    if (!calendar.is_draw_day(date))
      continue;
    if (article) {
      const int before_article = day_number(article->date) - day_number(date);
      if (before_article < 0 || before_article > kArticleDays)
        continue;
    }
    if (found)
      return std::nullopt;
    found = date;
  }
  return found;
}

// A weekday, "ieri" or "oggi" shortly before the draw.
bool DrawDating::mentions_a_day(std::size_t start, std::size_t begin) const {
  const std::string_view window = words_.upper_text().substr(start, begin - start);
  for (const std::string_view word : {"IERI", "OGGI", "STASERA"}) {
    if (window.find(word) != std::string_view::npos)
      return true;
  }
  for (const std::string_view day : kWeekdays) {
    if (window.find(day) != std::string_view::npos)
      return true;
  }
  return false;
}

// The weekday named shortly before the draw, or -1.
int DrawDating::weekday_named(std::size_t start, std::size_t begin) const {
  const std::string_view window = words_.upper_text().substr(start, begin - start);
  int named = -1;
  std::size_t last = 0;
  for (std::size_t d = 0; d < kWeekdays.size(); ++d) {
    const std::size_t at = window.rfind(kWeekdays[d]);
    if (at != std::string_view::npos && (named < 0 || at > last)) {
      named = static_cast<int>(d);
      last = at;
    }
  }
  return named;
}

void DrawDating::find_dates() {
  const std::vector<Token>& tokens = words_.tokens();
  for (std::size_t i = 0; i + 1 < tokens.size(); ++i) {
    const Token& day = tokens[i];
    const Token& middle = tokens[i + 1];
    if (!day.number || day.size() > 2)
      continue;
    const std::string_view first = words_.separator(i, i + 1);
    int month = 0;
    bool numeric = false;
    if (middle.number && middle.size() <= 2 && (first == "/" || first == "-")) {
      month = middle.value;
      numeric = true;
    } else if (!middle.number && blanks_only(first)) {
      const auto name = std::find(kMonthNames.begin(), kMonthNames.end(), words_.upper_of(middle));
      if (name != kMonthNames.end())
        month = static_cast<int>(name - kMonthNames.begin()) + 1;
    }
    if (month < 1 || month > 12)
      continue;
    // With its year: "9/1/2024", "9-1-2024", "9 gennaio 2024".
    std::optional<DrawDate> date;
    std::size_t last = i + 1;
    if (i + 2 < tokens.size() && tokens[i + 2].number && tokens[i + 2].size() == 4) {
      const std::string_view second = words_.separator(i + 1, i + 2);
      if ((numeric && second == first) || (!numeric && blanks_only(second))) {
        date = read_date_token(std::to_string(day.value) + "/" + std::to_string(month) + "/" +
                               std::to_string(tokens[i + 2].value));
        if (!date)
          continue;
        last = i + 2;
      }
    }
    if (!date) {
      // Without it: "13 gennaio", "5/12"; not a part of a longer run of figures.
      if (numeric && (first != "/" || (i + 2 < tokens.size() && tokens[i + 2].number &&
                                       words_.separator(i + 1, i + 2) == first)))
        continue;
      if (!is_calendar_date(day.value, month, 2000))  // 29/02 is a day of some years
        continue;
      date = DrawDate{day.value, month, 0};
    }
    FoundDate found{*date, day.begin, tokens[last].end};
    found.excluded = announced_otherwise(day.begin, tokens[last].end);
    found.tied = announced_as_the_draw(day.begin);
    if (i > 0)
      found.weekday =
          weekday_before(tokens[i - 1], words_.upper(i - 1), words_.separator(i - 1, i));
    found.doubtful = found.has_year() && found.weekday >= 0 &&
                     weekday_of(found.date) != static_cast<unsigned>(found.weekday);
    dates_.push_back(found);
    i = last;
  }
}

// The stretch of a date's line before it, in capitals.
std::string DrawDating::line_before(std::size_t begin, std::size_t length) const {
  const std::size_t from = begin > kLineContext ? begin - kLineContext : 0;
  const std::size_t line = words_.text().substr(from, begin - from).rfind('\n');
  const std::size_t line_start = line == std::string_view::npos ? from : from + line + 1;
  const std::string_view before = words_.upper_text().substr(line_start, begin - line_start);
  return std::string(before.substr(before.size() > length ? before.size() - length : 0));
}

// In parentheses on its line (a link, a related article), or after words that make
// it a publication date or another draw's date.
bool DrawDating::announced_otherwise(std::size_t begin, std::size_t end) const {
  const std::string before = line_before(begin, kLineContext);
  if (std::count(before.begin(), before.end(), '(') > std::count(before.begin(), before.end(), ')'))
    return true;
  const std::string near = before.substr(before.size() > 60 ? before.size() - 60 : 0);
  for (std::string_view word : {"PROSSIM", "SCORS", "PRECEDENT", "PUBBLICAT", "AGGIORNAT"}) {
    if (near.find(word) != std::string::npos)
      return true;
  }
  // A weekday between the words and the date ("dal sabato 3 agosto") does not change them.
  const std::string just = " " + before.substr(before.size() > 24 ? before.size() - 24 : 0);
  for (std::string_view word : kOtherEventWords) {
    const std::size_t at = just.rfind(word);
    if (at != std::string::npos &&
        blanks_or_weekday(std::string_view(just).substr(at + word.size())))
      return true;
  }
  const std::string after = line_after(end, 40);
  for (std::string_view word : kFutureWords) {
    if (after.find(word) != std::string::npos)
      return true;
  }
  return false;
}

// The stretch of a date's line after it, in capitals, up to the end of its sentence.
std::string DrawDating::line_after(std::size_t end, std::size_t length) const {
  std::string_view after = words_.upper_text().substr(end, length);
  after = after.substr(0, after.find_first_of("\n.;"));
  return std::string(after);
}

// After words that name the draw: "estrazione del", "concorso", "i numeri di
// sabato", "combinazione vincente del".
bool DrawDating::announced_as_the_draw(std::size_t begin) const {
  const std::string near = line_before(begin, 60);
  for (std::string_view word : kDrawWords) {
    if (near.find(word) != std::string::npos)
      return true;
  }
  return false;
}

int DrawDating::weekday_before(const Token& word, std::string_view upper,
                               std::string_view separator) {
  if (word.number || has_line_break(separator))
    return -1;
  for (std::size_t d = 0; d < kWeekdays.size(); ++d) {
    if (upper.starts_with(kWeekdays[d]) && upper.size() <= kWeekdays[d].size() + 2)
      return static_cast<int>(d);
  }
  return -1;
}

}  // namespace trevanto
