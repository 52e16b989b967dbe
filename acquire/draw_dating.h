#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "acquire/archive_facts.h"
#include "acquire/draw_introduction.h"
#include "acquire/found_draw.h"
#include "acquire/page_dates.h"
#include "acquire/reading_words.h"
#include "acquire/text_tokens.h"

namespace trevanto {

// A find of a draw with the date the judgement gives it.
struct JudgedFind {
  ProposedDraw draw;
  // What the text seems to be when its numbers are no draw ("una tabella di numeri
  // ritardatari"); empty for a draw.
  std::string_view not_a_draw;
  Introduction introduction;
  // The introduction names a date of its own (stated or not): the date above these
  // numbers is theirs, not the caption of the numbers before them.
  bool introduced_with_date = false;
  // The date was stated by the heading above the numbers, not by their own sentence.
  bool stated_by_heading = false;
};

// The one judgement of a results page's dates, which every reading shares: the date of
// each draw found, how sure the page makes it, and whether its numbers are a draw.
//
// A date is stated only on positive evidence. It stands in the sentence that
// introduces the numbers, or else in the heading right above that sentence (blank
// lines and the game's name may come between); that sentence or heading names that
// one date, ties it to a draw (words such as "estrazione", "numeri", "concorso", or
// nothing but the date itself), and names no other game alone. When the sentence that
// introduces the numbers names its own draw (a concorso number, a weekday, "l'ultima
// estrazione", "ieri"), a heading's date is stated only when that reference is shown to
// agree with it (the weekday is the date's; the archive counts the concorso to it).
// The archive can only take confidence away: a day without draws, a day and month
// whose year the archive cannot pin down (it must hold the draw just before), a
// concorso number it counts otherwise. Anything else is at most proposed, to check,
// with the reason; a date after the numbers never is more.
//
// Numbers under words of statistics or forecasts ("ritardatari", "cinquine da
// giocare"), the nearest such words deciding, are no draw.
class DrawDating {
 public:
  DrawDating(const TokenizedText& words, words::Game game, const ArchiveFacts& archive);

  // Dates every find, in text order; `floor` of each is where the one before ends.
  std::vector<JudgedFind> judge(const std::vector<FoundDraw>& finds) const;

  const PageDates& page_dates() const { return dates_; }

 private:
  JudgedFind judge_find(const FoundDraw& find, std::size_t floor) const;
  std::string_view not_a_draw(const Introduction& intro, std::size_t floor) const;
  // The stretch of the introduction that names the numbers' date, if any: their own
  // sentence first, then the heading.
  std::optional<TextSpan> dated_part(const Introduction& intro) const;
  void state_from(JudgedFind& judged, TextSpan part, std::size_t begin) const;
  // A day and month without the year: the year that puts them after the newest draw
  // stored and within a year of it, on a draw day, on the weekday the text names, and
  // on or shortly before the article's own full date when the text holds one.
  std::optional<DrawDate> resolve_year(const PageDate& partial) const;
  // What in the numbers' own sentence (from `from` to them) speaks against a date of
  // the heading or the sentence: empty when nothing does.
  std::string references_disagree(const DrawDate& date, std::size_t from, std::size_t begin,
                                  bool from_heading, TextSpan part) const;
  std::string concorso_disagrees(const PageConcorso& concorso, const DrawDate& date,
                                 bool must_confirm) const;
  // The archive's doubts about a date the words state.
  std::string calendar_doubts(const PageDate& chosen, const DrawDate& date) const;
  // Neither stated nor to check in its introduction: what the text around proposes.
  void propose(JudgedFind& judged, std::size_t begin, std::size_t end, std::size_t floor) const;
  void propose_from_calendar(ProposedDraw& draw, std::size_t start, std::size_t begin) const;
  bool tied_to_a_draw(TextSpan part, const PageDate& date) const;
  std::string upper_of(TextSpan span) const;

  const TokenizedText& words_;
  words::Game game_;
  const ArchiveFacts& archive_;
  PageDates dates_;
};

// Makes a draw's date one to check, keeping the first reason found.
void make_to_check(ProposedDraw& draw, std::string note);

}  // namespace trevanto
