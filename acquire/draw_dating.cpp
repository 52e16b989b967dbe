#include "acquire/draw_dating.h"

#include <algorithm>
#include <set>
#include <string>
#include <string_view>

#include "acquire/page_own_date.h"

namespace trevanto {
namespace {

// How far before a draw a date that no label gives may still be shown as a guess, and
// how far after it (in the same paragraph).
constexpr std::size_t kDateWindow = 300;
constexpr std::size_t kDateAfterWindow = 300;
// How far above the numbers the words that say what they are may stand.
constexpr std::size_t kWordsWindow = 600;
// How close a page's own date follows the draw it reports, and a year in days.
constexpr int kArticleDays = 7;
constexpr int kYearDays = 366;

std::string weekday_and_date(const DrawDate& date) {
  return words::weekday_name(weekday_of(date)) + " " + display_date(date);
}

std::string quoted(const std::string& words) {
  return "\xC2\xAB" + words + "\xC2\xBB";
}

}  // namespace

void make_to_check(ProposedDraw& draw, std::string note) {
  if (draw.origin == DateOrigin::kToCheck || !draw.date) {
    if (draw.note.empty())
      draw.note = std::move(note);
    return;
  }
  if (draw.origin == DateOrigin::kGuess)
    return;
  draw.origin = DateOrigin::kToCheck;
  draw.note = std::move(note);
}

DrawDating::DrawDating(const TokenizedText& words, words::Game game, const ArchiveFacts& archive)
    : words_(words), game_(game), archive_(archive), dates_(words) {
  page_date_ = page_own_date(words_, dates_);
}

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
  judged.seems = not_a_draw(introduction_of(words_, find.begin, floor), floor);
  if (!judged.seems.empty()) {
    judged.draw.note =
        "il testo sembra " + std::string(judged.seems) + ": verificare che siano numeri estratti";
    return judged;
  }
  judged.label = label_of(words_, dates_, find.begin, floor, game_);
  const DrawLabel& label = judged.label;
  // "ieri sera", "martedì scorso" count from the page's own day: its dateline, even
  // where the label takes it in, or the label's own date when "oggi" says it is today.
  const bool counts_back = label.yesterday || label.last_weekday >= 0;
  const bool dated_by_the_page =
      counts_back && page_date_ && !label.dates.empty() &&
      std::all_of(label.dates.begin(), label.dates.end(),
                  [&](const PageDate* date) { return date->date == *page_date_; });
  const bool dated_today =
      counts_back && label.today && label.dates.size() == 1 && label.dates.front()->has_year();
  if (label.found() && (dated_by_the_page || dated_today))
    date_from_evidence(judged, label.dates.front()->date);
  else if (label.found() && !label.dates.empty())
    date_from_label(judged);
  else if (label.found())
    date_from_evidence(judged, page_date_);
  if (!judged.draw.date && judged.draw.note.empty())
    guess(judged, floor);
  return judged;
}

// The nearest words that say what the numbers are decide: words of drawing ("usciti",
// "estratti") make them a draw, words of statistics or forecasts make them look like
// none, and words that name a draw ("estrazione", "numeri") do only beside a date.
// Else the lines above speak, up to the draw before.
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

void DrawDating::date_from_label(JudgedFind& judged) const {
  const DrawLabel& label = judged.label;
  ProposedDraw& draw = judged.draw;
  const PageDate& chosen = *label.dates.front();
  for (const PageDate* other : label.dates) {
    // Two draws named together ("giovedì 12 e sabato 14 marzo"), or two dates of one
    // label: the text does not say which is these numbers'.
    if (!other->has_month() || !(other->date == chosen.date)) {
      draw.note = "il testo cita più date: scrivere quella giusta";
      return;
    }
  }
  if (chosen.weekday_disagrees()) {
    draw.note = "il testo dice " + words::weekday_name(static_cast<unsigned>(chosen.weekday)) +
                ", ma il " + display_date(chosen.date) + " è " +
                words::weekday_name(weekday_of(chosen.date)) + ": scrivere la data giusta";
    return;
  }
  draw.text_date = chosen.date;
  const std::optional<DrawDate> date = chosen.has_year() ? chosen.date : resolve_year(chosen);
  if (!date) {
    draw.note = "l'anno non è nel testo: scrivere la data";
    return;
  }
  draw.date = date;
  draw.origin = DateOrigin::kToCheck;
  draw.source = quoted(label_text(words_, label));
  Disagreement why = label_disagrees(label, *date);
  // "di ieri, martedì 5 marzo": the date is the draw's when the words agree with it.
  const bool yesterday_disagrees =
      label.yesterday && page_date_ && day_number(*date) != day_number(*page_date_) - 1;
  const bool last_weekday_disagrees =
      label.last_weekday >= 0 && weekday_of(*date) != static_cast<unsigned>(label.last_weekday);
  if (why.why.empty() && (yesterday_disagrees || last_weekday_disagrees))
    why = {"il testo dice anche \"ieri\" o \"scorso\": la data può essere quella della pagina",
           true};
  if (!why.why.empty()) {
    disagree(draw, why);
    return;
  }
  weigh_day(judged);
  // A date alone on its line is what a page's own dateline looks like: unless the
  // calendar confirms it, it is shown, not proposed.
  if (!label.dated_beside_a_result)
    judged.dateline_only = true;
}

void DrawDating::date_from_evidence(JudgedFind& judged,
                                    const std::optional<DrawDate>& page_day) const {
  const DrawLabel& label = judged.label;
  ProposedDraw& draw = judged.draw;
  std::optional<DrawDate> date;
  if (label.relative() && page_day) {
    const int page = day_number(*page_day);
    if (label.yesterday) {
      date = date_of_day(page - 1);
    } else if (label.last_weekday >= 0) {
      int day = page - 1;
      while (weekday_of(date_of_day(day)) != static_cast<unsigned>(label.last_weekday))
        --day;
      date = date_of_day(day);
    } else {
      date = *page_day;
    }
    draw.source = quoted(label_text(words_, label)) + " e la data della pagina (" +
                  display_date(*page_day) + ")";
  } else {
    for (const PageConcorso* concorso : label.concorsi) {
      const int year = concorso->year != 0 ? concorso->year : 0;
      if (year == 0)
        continue;
      date = archive_.calendar().date_of_concorso(year, concorso->number);
      draw.source =
          "concorso n\xC2\xB0 " + std::to_string(concorso->number) + "/" + std::to_string(year);
      break;
    }
    if (!date) {
      draw.source.clear();
      return;
    }
  }
  draw.date = date;
  draw.text_date = date;
  draw.origin = DateOrigin::kToCheck;
  if (const Disagreement why = label_disagrees(label, *date); !why.why.empty()) {
    disagree(draw, why);
    return;
  }
  weigh_day(judged);
}

DrawDating::Disagreement DrawDating::label_disagrees(const DrawLabel& label,
                                                     const DrawDate& date) const {
  if (!label.ties)
    return {"il testo non lega la data ai numeri", true};
  if (label.other_game_only)
    return {"la data è accanto al nome dell'altro gioco", true};
  for (const int weekday : label.weekdays) {
    if (static_cast<unsigned>(weekday) != weekday_of(date))
      return {"il testo parla di " + words::weekday_name(static_cast<unsigned>(weekday)), true};
  }
  const DrawCalendar& calendar = archive_.calendar();
  for (const PageConcorso* concorso : label.concorsi) {
    const auto counted = calendar.concorso_of(date);
    const std::string number = "il concorso n\xC2\xB0 " + std::to_string(concorso->number);
    if ((concorso->year != 0 && concorso->year != date.year) ||
        (counted && *counted != concorso->number))
      return {number + " non è quello del " + display_date(date), true};
    if (!counted)
      return {number + " non si può controllare con il calendario delle estrazioni", false};
  }
  return {};
}

void DrawDating::disagree(ProposedDraw& draw, const Disagreement& why) const {
  draw.note = why.why + ": verificare";
  // A date the text itself refutes is shown, not proposed.
  if (why.refutes)
    draw.origin = DateOrigin::kGuess;
}

void DrawDating::weigh_day(JudgedFind& judged) const {
  ProposedDraw& draw = judged.draw;
  switch (archive_.calendar().kind(*draw.date)) {
    case DayKind::kDraw:
      judged.candidate = true;
      return;
    case DayKind::kUnsure:
      draw.note = "non è certo che il " + display_date(*draw.date) +
                  " ci sia stata un'estrazione: verificare";
      return;
    case DayKind::kNoDraw:
      // Certainly no draw's date: shown, not proposed.
      draw.origin = DateOrigin::kGuess;
      draw.note = "il testo dice " + weekday_and_date(*draw.date) +
                  ", ma in quel giorno non ci sono estrazioni: scrivere la data giusta";
      return;
  }
}

void DrawDating::guess(JudgedFind& judged, std::size_t floor) const {
  ProposedDraw& draw = judged.draw;
  const DrawCalendar& calendar = archive_.calendar();
  const std::size_t begin = draw.begin;
  const std::size_t start = std::max(floor, begin > kDateWindow ? begin - kDateWindow : 0);
  // A date of the text near the numbers, outside their label: before them, else after
  // them in the same paragraph.
  const PageDate* chosen = nullptr;
  bool after = false;
  for (const PageDate* date : dates_.dates_within(start, begin)) {
    if (date->role == DateRole::kOwn && date->has_month() && !date->weekday_disagrees())
      chosen = date;
  }
  if (!chosen) {
    for (auto it = dates_.first_date_at(draw.end); it != dates_.dates().end() && !chosen; ++it) {
      const std::string_view between = words_.text().substr(draw.end, it->begin - draw.end);
      if (it->begin > draw.end + kDateAfterWindow ||
          between.find("\n\n") != std::string_view::npos ||
          between.find("\n\r\n") != std::string_view::npos)
        break;
      if (it->role == DateRole::kOwn && it->has_month() && !it->weekday_disagrees())
        chosen = &*it;
    }
    after = chosen != nullptr;
  }
  if (chosen) {
    const auto date = chosen->has_year() ? std::optional(chosen->date) : resolve_year(*chosen);
    draw.text_date = chosen->date;
    if (date && calendar.kind(*date) != DayKind::kNoDraw) {
      draw.date = date;
      draw.origin = DateOrigin::kGuess;
      draw.note = after ? "il testo cita questa data dopo i numeri"
                        : "il testo cita questa data, ma non dove presenta i numeri";
      draw.source = quoted(std::string(
          trim_blanks(words_.text().substr(chosen->begin, chosen->end - chosen->begin))));
    }
    return;
  }
  // The draw's number without its year: the archive's year counts it.
  for (const PageConcorso* concorso : dates_.concorsi_within(start, begin)) {
    const auto newest = calendar.newest();
    if (!newest)
      break;
    if (const auto date = calendar.date_of_concorso(newest->year, concorso->number)) {
      draw.date = date;
      draw.origin = DateOrigin::kGuess;
      draw.note = "dal concorso n\xC2\xB0 " + std::to_string(concorso->number) +
                  ", se è dell'anno dell'ultima estrazione in archivio";
      return;
    }
  }
  // Only a weekday or "ieri sera": the next draw day after the newest stored.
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
    draw.origin = DateOrigin::kGuess;
    draw.note = "la prossima estrazione dopo l'ultima in archivio";
  }
}

std::optional<DrawDate> DrawDating::resolve_year(const PageDate& partial) const {
  const DrawCalendar& calendar = archive_.calendar();
  const auto newest = calendar.newest();
  if (!newest && !page_date_)
    return std::nullopt;
  std::set<int> years;
  for (const int year : {newest ? newest->year : 0, page_date_ ? page_date_->year : 0}) {
    if (year != 0) {
      years.insert(year - 1);
      years.insert(year);
      years.insert(year + 1);
    }
  }
  std::optional<DrawDate> found;
  for (const int year : years) {
    if (!is_calendar_date(partial.date.day, partial.date.month, year))
      continue;
    const DrawDate date{partial.date.day, partial.date.month, year};
    if (partial.weekday >= 0 && weekday_of(date) != static_cast<unsigned>(partial.weekday))
      continue;
    if (calendar.kind(date) == DayKind::kNoDraw)
      continue;
    if (newest) {
      // Just after the archive's newest draw, or in a gap of it right after a draw it
      // holds (an archive that holds later draws).
      const int after_newest = day_number(date) - day_number(*newest);
      const auto before = calendar.draw_before(date);
      const bool in_a_gap =
          after_newest <= 0 && !calendar.holds(date) && before && calendar.holds(*before);
      if (!in_a_gap && (after_newest <= 0 || after_newest > kYearDays))
        continue;
    }
    if (page_date_) {
      const int before_page = day_number(*page_date_) - day_number(date);
      if (before_page < 0 || before_page > kArticleDays)
        continue;
    }
    if (found)
      return std::nullopt;  // two years fit
    found = date;
  }
  return found;
}

std::string DrawDating::upper_of(TextSpan span) const {
  return std::string(words_.upper_text().substr(span.begin, span.end - span.begin));
}

void agree_with_calendar(std::vector<JudgedFind>& finds, const DrawCalendar& calendar) {
  // Whatever the calendar does not confirm of a date alone on its line is only a guess.
  auto unconfirmed = [](JudgedFind& find) {
    if (find.dateline_only && find.draw.origin == DateOrigin::kToCheck)
      find.draw.origin = DateOrigin::kGuess;
  };
  std::vector<JudgedFind*> candidates;
  for (JudgedFind& find : finds) {
    if (find.candidate && find.draw.date && find.draw.origin == DateOrigin::kToCheck &&
        find.draw.note.empty())
      candidates.push_back(&find);
  }
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const JudgedFind* a, const JudgedFind* b) {
                     return date_key(*a->draw.date) < date_key(*b->draw.date);
                   });
  std::set<DateKey> sure;
  for (JudgedFind* find : candidates) {
    ProposedDraw& draw = find->draw;
    const auto before = calendar.draw_before(*draw.date);
    if (before && (calendar.holds(*before) || sure.count(date_key(*before)) > 0)) {
      draw.origin = DateOrigin::kStated;
      sure.insert(date_key(*draw.date));
      continue;
    }

    if (!calendar.newest())
      draw.note = "l'archivio è vuoto: non si può controllare la data, verificare";
    else if (before && calendar.kind(*before) == DayKind::kUnsure)
      draw.note = "non si sa se " + weekday_and_date(*before) +
                  " ci sia stata un'estrazione, che l'archivio non ha: verificare la data";
    else if (before)
      draw.note = "nell'archivio manca l'estrazione precedente, di " + weekday_and_date(*before) +
                  ": verificare la data";
    else
      draw.note = "il calendario non dice quale sia l'estrazione precedente: verificare la data";
  }
  for (JudgedFind& find : finds)
    unconfirmed(find);
}

}  // namespace trevanto
