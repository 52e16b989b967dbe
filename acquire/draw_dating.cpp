#include "acquire/draw_dating.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "archive/ascii_text.h"

namespace trevanto {
namespace {

// How far before a draw a date it does not state may still be proposed, and how far
// after it (in the same paragraph).
constexpr std::size_t kDateWindow = 300;
constexpr std::size_t kDateAfterWindow = 300;
// How far above the numbers the words that say what they are may stand.
constexpr std::size_t kWordsWindow = 600;
// How close an article's own date follows the draw it reports, and a year in days.
constexpr int kArticleDays = 7;
constexpr int kYearDays = 366;
// The words a heading of nothing but a date may hold besides it: "del", "di", "il".
constexpr std::size_t kShortWord = 3;

bool has_word_at_start(std::string_view text, std::string_view word) {
  for (std::size_t at = text.find(word); at != std::string_view::npos;
       at = text.find(word, at + 1)) {
    if (at == 0 || !(text[at - 1] >= 'A' && text[at - 1] <= 'Z'))
      return true;
  }
  return false;
}

}  // namespace

void make_to_check(ProposedDraw& draw, std::string note) {
  if (draw.origin == DateOrigin::kToCheck || !draw.date) {
    if (draw.note.empty())
      draw.note = std::move(note);
    return;
  }
  draw.origin = DateOrigin::kToCheck;
  draw.note = std::move(note);
}

DrawDating::DrawDating(const TokenizedText& words, words::Game game, const ArchiveFacts& archive)
    : words_(words), game_(game), archive_(archive), dates_(words) {}

std::vector<JudgedFind> DrawDating::judge(const std::vector<FoundDraw>& finds) const {
  std::vector<JudgedFind> judged;
  judged.reserve(finds.size());
  std::size_t floor = 0;
  for (const FoundDraw& find : finds) {
    judged.push_back(judge_find(find, std::min(floor, find.begin)));
    floor = std::max(floor, find.end);
  }
  return judged;
}

JudgedFind DrawDating::judge_find(const FoundDraw& find, std::size_t floor) const {
  JudgedFind judged;
  judged.draw.numbers = find.numbers;
  judged.draw.begin = find.begin;
  judged.draw.end = find.end;
  judged.introduction = introduction_of(words_, find.begin, floor);
  judged.not_a_draw = not_a_draw(judged.introduction, floor);
  if (!judged.not_a_draw.empty())
    return judged;
  if (const auto part = dated_part(judged.introduction)) {
    judged.introduced_with_date = true;
    judged.stated_by_heading = *part != judged.introduction.sentence;
    state_from(judged, *part, find.begin);
  } else {
    propose(judged, find.begin, find.end, floor);
  }
  // The usual reading took a date of its own: a date given here must be that one.
  ProposedDraw& draw = judged.draw;
  if (find.read_date && draw.date && !(*find.read_date == *draw.date)) {
    make_to_check(draw,
                  "il testo cita anche il " + display_day_month(*find.read_date) + ": verificare");
  }
  return judged;
}

// The nearest words that say what the numbers are decide: words of drawing ("usciti",
// "estratti") make them a draw, words of statistics or forecasts make them none, and
// words that name a draw ("estrazione", "numeri") do only beside a date. Else the
// lines above speak, up to the draw before.
std::string_view DrawDating::not_a_draw(const Introduction& intro, std::size_t floor) const {
  std::string_view seems;
  auto decides = [&](TextSpan part) {
    const std::string upper = upper_of(part);
    if (words::has_any(upper, words::kDrawnWords))
      return true;
    for (const words::NotADrawWord& word : words::kNotADrawWords) {
      if (upper.find(word.stem) != std::string::npos) {
        seems = word.seems;
        return true;
      }
    }
    return words::has_any(upper, words::kDrawWords) &&
           !dates_.dates_within(part.begin, part.end).empty();
  };
  if (decides(intro.sentence) || (intro.heading && decides(*intro.heading)))
    return seems;
  const std::string_view text = words_.text();
  std::size_t line_end = intro.heading ? intro.heading->begin : intro.sentence.begin;
  const std::size_t limit = std::max(floor, line_end > kWordsWindow ? line_end - kWordsWindow : 0);
  while (line_end > limit) {
    std::size_t line_begin = line_end - 1;
    while (line_begin > limit && text[line_begin - 1] != '\n')
      --line_begin;
    if (decides({line_begin, line_end}))
      return seems;
    line_end = line_begin;
  }
  return seems;
}

std::optional<TextSpan> DrawDating::dated_part(const Introduction& intro) const {
  auto holds_a_date = [&](TextSpan part) {
    const auto named = dates_.dates_within(part.begin, part.end);
    return std::any_of(named.begin(), named.end(), [](const PageDate* date) {
      return date->role == DateRole::kOwn && date->has_month();
    });
  };
  if (holds_a_date(intro.sentence))
    return intro.sentence;
  if (intro.heading && holds_a_date(*intro.heading))
    return intro.heading;
  return std::nullopt;
}

void DrawDating::state_from(JudgedFind& judged, TextSpan part, std::size_t begin) const {
  ProposedDraw& draw = judged.draw;
  const auto named = dates_.dates_within(part.begin, part.end);
  const PageDate* chosen = nullptr;  // the nearest the numbers
  for (const PageDate* date : named) {
    if (date->role == DateRole::kOwn && date->has_month())
      chosen = date;
  }
  for (const PageDate* date : named) {
    if (date == chosen || date->role == DateRole::kOtherEvent || date->may_be(*chosen))
      continue;
    // Two draws named together ("giovedì 12 e sabato 14 marzo"), or two dates of one
    // heading: the text does not say which is these numbers'.
    if (date->role == DateRole::kOwn) {
      draw.note = "il testo cita più date: scrivere quella giusta";
      return;
    }
    make_to_check(draw, "il testo cita anche il " + display_day_month(date->date) + ": verificare");
  }
  if (chosen->weekday_disagrees()) {
    draw.note = "il testo dice " + words::weekday_name(static_cast<unsigned>(chosen->weekday)) +
                ", ma il " + display_date(chosen->date) + " è " +
                words::weekday_name(weekday_of(chosen->date)) + ": scrivere la data giusta";
    return;
  }
  const std::optional<DrawDate> date =
      chosen->has_year() ? std::optional(chosen->date) : resolve_year(*chosen);
  draw.text_date = chosen->date;
  if (!date) {
    draw.note = "l'anno non è nel testo: scrivere la data";
    return;
  }
  const std::string note = draw.note;  // a date of another draw beside it
  draw.date = date;
  draw.origin = note.empty() ? DateOrigin::kStated : DateOrigin::kToCheck;
  if (!tied_to_a_draw(part, *chosen))
    make_to_check(draw, "il testo non lega la data ai numeri: verificare");
  if (words::names_only_the_other_game(upper_of(part), game_))
    make_to_check(draw, "la data è accanto al nome dell'altro gioco: verificare");
  if (auto why = references_disagree(*date, chosen->end, begin, judged.stated_by_heading, part);
      !why.empty())
    make_to_check(draw, std::move(why));
  if (auto why = calendar_doubts(*chosen, *date); !why.empty())
    make_to_check(draw, std::move(why));
}

// A date ties itself to numbers with words that name a draw, or by standing alone:
// nothing but the date, a weekday, the game's name and short words ("del", "di").
bool DrawDating::tied_to_a_draw(TextSpan part, const PageDate& date) const {
  if (words::has_any(upper_of(part), words::kDrawWords))
    return true;
  const auto& tokens = words_.tokens();
  auto i = std::lower_bound(tokens.begin(), tokens.end(), part.begin,
                            [](const Token& token, std::size_t at) { return token.begin < at; });
  for (; i != tokens.end() && i->end <= part.end; ++i) {
    if (i->begin >= date.begin && i->end <= date.end)
      continue;
    const std::string_view word = words_.upper_of(*i);
    if (i->number || !(i->size() <= kShortWord || words::weekday_of_word(word) >= 0 ||
                       words::names_lotto(word) || words::names_super_enalotto(word)))
      return false;
  }
  return true;
}

std::string DrawDating::references_disagree(const DrawDate& date, std::size_t from,
                                            std::size_t begin, bool from_heading,
                                            TextSpan part) const {
  std::string between = upper_of({from, begin});
  // The clause of another event's date ("che mancava dal 3 agosto dello scorso anno")
  // speaks of that event, not of these numbers.
  for (const PageDate* other : dates_.dates_within(from, begin)) {
    if (other->role != DateRole::kOtherEvent)
      continue;
    const std::size_t clause_start = other->begin > from + 25 ? other->begin - 25 - from : 0;
    std::size_t clause_end = between.find_first_of(",;.:\n", other->end - from);
    if (clause_end == std::string::npos)
      clause_end = between.size();
    std::fill(between.begin() + static_cast<std::ptrdiff_t>(clause_start),
              between.begin() + static_cast<std::ptrdiff_t>(clause_end), ' ');
  }
  if (words::has_any(between, words::kPastWords))
    return "il testo dice che i numeri sono di un'estrazione precedente: verificare";
  for (const std::string_view word : words::kRelativeDayWords) {
    if (has_word_at_start(between, word))
      return "il testo dice \"" + ascii_lower(word) + "\": verificare";
  }
  for (unsigned d = 0; d < words::kWeekdays.size(); ++d) {
    if (d != weekday_of(date) && has_word_at_start(between, words::kWeekdays[d]))
      return "il testo parla di " + words::weekday_name(d) + ": verificare";
  }
  // A draw number beside the date is checked against it; one in the numbers' own
  // sentence under a heading must be shown to be the heading's date's.
  for (const PageConcorso* concorso : dates_.concorsi_within(part.begin, part.end)) {
    if (auto why = concorso_disagrees(*concorso, date, false); !why.empty())
      return why;
  }
  if (from_heading) {
    for (const PageConcorso* concorso : dates_.concorsi_within(part.end, begin)) {
      if (auto why = concorso_disagrees(*concorso, date, true); !why.empty())
        return why;
    }
  }
  return {};
}

std::string DrawDating::concorso_disagrees(const PageConcorso& concorso, const DrawDate& date,
                                           bool must_confirm) const {
  const auto counted = archive_.calendar().concorso_of(date);
  if ((concorso.year != 0 && concorso.year != date.year) ||
      (counted && *counted != concorso.number)) {
    return "il concorso n° " + std::to_string(concorso.number) + " non è quello del " +
           display_date(date) + ": verificare";
  }
  if (must_confirm && !counted) {
    return "il concorso n° " + std::to_string(concorso.number) +
           " non si può controllare con l'archivio: verificare";
  }
  return {};
}

std::string DrawDating::calendar_doubts(const PageDate& chosen, const DrawDate& date) const {
  const DrawCalendar& calendar = archive_.calendar();
  // A full date on a day without draws may be a holiday draw moved to another day.
  if (!calendar.is_draw_day(date))
    return "di solito in questo giorno non ci sono estrazioni: verificare";
  if (chosen.has_year())
    return {};
  // The year is sure only when the archive holds the draw just before the date.
  const auto newest = calendar.newest();
  if (!calendar.knows_draw_days() || !newest || !calendar.missing_draw_days(*newest, date).empty())
    return "l'anno non è nel testo: verificare";
  return {};
}

void DrawDating::propose(JudgedFind& judged, std::size_t begin, std::size_t end,
                         std::size_t floor) const {
  ProposedDraw& draw = judged.draw;
  const std::size_t start = std::max(floor, begin > kDateWindow ? begin - kDateWindow : 0);
  const PageDate* chosen = nullptr;
  bool after = false;
  std::vector<const PageDate*> before;
  for (const PageDate* date : dates_.dates_within(start, begin)) {
    if (date->role == DateRole::kOwn && date->has_month() && !date->weekday_disagrees())
      before.push_back(date);
  }
  if (!before.empty()) {
    chosen = before.back();
    for (const PageDate* other : before) {
      if (chosen->has_year() && other->has_year() && !(other->date == chosen->date))
        return;  // two candidates, no answer
    }
  } else {
    // The first date after the numbers in the same paragraph.
    for (auto it = dates_.first_date_at(end); it != dates_.dates().end() && !chosen; ++it) {
      const std::string_view between = words_.text().substr(end, it->begin - end);
      if (it->begin > end + kDateAfterWindow || between.find("\n\n") != std::string_view::npos ||
          between.find("\n\r\n") != std::string_view::npos)
        break;
      if (it->role == DateRole::kOwn && it->has_month() && !it->weekday_disagrees())
        chosen = &*it;
    }
    after = chosen != nullptr;
  }
  if (chosen) {
    const auto date = chosen->has_year() ? std::optional(chosen->date) : resolve_year(*chosen);
    if (date && archive_.calendar().is_draw_day(*date)) {
      draw.date = date;
      draw.text_date = chosen->date;
      draw.origin = DateOrigin::kToCheck;
      draw.note = after ? "la data è dopo i numeri: verificare"
                        : "la data non è dove il testo presenta i numeri: verificare";
    }
    return;
  }
  propose_from_calendar(draw, start, begin);
}

// Neither a date nor a heading: the draw's number, with its year or an archive up to
// date, gives the date the archive counts for it; only a weekday or "ieri sera", the
// next draw day after the newest stored.
void DrawDating::propose_from_calendar(ProposedDraw& draw, std::size_t start,
                                       std::size_t begin) const {
  const DrawCalendar& calendar = archive_.calendar();
  const auto concorsi = dates_.concorsi_within(start, begin);
  for (auto it = concorsi.rbegin(); it != concorsi.rend(); ++it) {
    // "Giovedì ci saranno le nuove estrazioni, concorso n° 32" is not these numbers'.
    const std::string_view text = words_.upper_text();
    const std::size_t sentence = text.find_last_of(".;\n", (*it)->begin);
    const std::size_t from = sentence == std::string_view::npos ? 0 : sentence + 1;
    if (words::has_any(text.substr(from, (*it)->begin - from), words::kFutureWords))
      continue;
    const auto newest = calendar.newest();
    const int year = (*it)->year != 0 ? (*it)->year : newest ? newest->year : 0;
    if (const auto proposed = calendar.date_of_concorso(year, (*it)->number)) {
      draw.date = proposed;
      draw.origin = DateOrigin::kCalendar;
      draw.note = "proposta dal concorso n° " + std::to_string((*it)->number);
    }
    return;
  }
  const std::string window = upper_of({start, begin});
  int named = -1;
  std::size_t nearest = 0;
  for (unsigned d = 0; d < words::kWeekdays.size(); ++d) {
    const std::size_t at = window.rfind(words::kWeekdays[d]);
    if (at != std::string::npos && (named < 0 || at > nearest)) {
      named = static_cast<int>(d);
      nearest = at;
    }
  }
  if (named < 0 && !words::has_any(window, words::kRelativeDayWords))
    return;
  if (const auto next = calendar.next_draw_day(named)) {
    draw.date = next;
    draw.origin = DateOrigin::kCalendar;
  }
}

std::optional<DrawDate> DrawDating::resolve_year(const PageDate& partial) const {
  const DrawCalendar& calendar = archive_.calendar();
  const auto newest = calendar.newest();
  if (!newest)
    return std::nullopt;
  const PageDate* article = dates_.last_full_date_before(partial.begin);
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
      return std::nullopt;  // two years fit: the archive may be far behind
    found = date;
  }
  return found;
}

std::string DrawDating::upper_of(TextSpan span) const {
  return std::string(words_.upper_text().substr(span.begin, span.end - span.begin));
}

}  // namespace trevanto
