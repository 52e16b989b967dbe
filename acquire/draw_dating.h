#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "acquire/archive_facts.h"
#include "acquire/draw_introduction.h"
#include "acquire/draw_label.h"
#include "acquire/found_draw.h"
#include "acquire/page_dates.h"
#include "acquire/reading_words.h"
#include "acquire/text_tokens.h"

namespace trevanto {

// A find of a draw with the date the judgement gives it.
struct JudgedFind {
  ProposedDraw draw;
  // What the text seems to be when the words nearest its numbers are of statistics or
  // forecasts ("una tabella di numeri ritardatari"); empty otherwise.
  std::string_view seems;
  DrawLabel label;
  // The label (or the evidence of the page's own date or a concorso number) gives the
  // date and nothing in the text disagrees: only the calendar is left to agree.
  bool candidate = false;
  // The date stands alone on its line, as a page's own dateline does: only the
  // calendar can make it more than a guess.
  bool dateline_only = false;
};

// The one judgement of a results page's dates, which every reading shares.
//
// A draw's date is stored without a question only when two independent things agree:
// a label and the calendar. The label (draw_label.h) is the words that introduce the
// numbers, all of them words of result labels, one of them saying what the numbers are;
// it names the date, or it speaks from the page's own date ("i numeri estratti ieri
// sera" under a dateline), or it gives a concorso number with its year. Nothing in it
// may disagree: one date, the weekdays it names, its concorso number as the calendar
// counts it, the game it names. The calendar (draw_calendar.h) agrees when the date is
// a draw day of the game and the archive holds the draw just before it, or the same
// text does with a date as sure: whatever the archive's state, that is the only way.
//
// Anything else is asked: a label's date the calendar does not confirm is proposed,
// filled in, with the reason; a date found elsewhere in the text, or the next draw
// after the archive, is only shown as a guess. Numbers under words of statistics or
// forecasts are asked about with no date at all.
class DrawDating {
 public:
  DrawDating(const TokenizedText& words, words::Game game, const ArchiveFacts& archive);

  // Dates every find, in text order; the calendar's part comes after the layout's
  // (agree_with_calendar()).
  std::vector<JudgedFind> judge(const std::vector<FoundDraw>& finds) const;

  const PageDates& page_dates() const { return dates_; }

 private:
  JudgedFind judge_find(const FoundDraw& find, std::size_t floor) const;
  std::string_view not_a_draw(const Introduction& intro, std::size_t floor) const;
  // The date a label names, checked against the rest of the label.
  void date_from_label(JudgedFind& judged) const;
  // The date the label's words count from the page's own day, or its concorso gives.
  void date_from_evidence(JudgedFind& judged, const std::optional<DrawDate>& page_day) const;
  // What in the label disagrees with a date it gives: nothing, a doubt (a concorso
  // number the calendar cannot count), or what refutes the date (another weekday,
  // another concorso, another game, no word that ties it to the numbers).
  struct Disagreement {
    std::string why;  // empty when nothing disagrees
    bool refutes = false;
  };
  Disagreement label_disagrees(const DrawLabel& label, const DrawDate& date) const;
  void disagree(ProposedDraw& draw, const Disagreement& why) const;
  // Marks an evidenced date a candidate when its day is a draw day; a day without
  // draws makes it a guess.
  void weigh_day(JudgedFind& judged) const;
  // No label gives a date: what the text around proposes, as a guess.
  void guess(JudgedFind& judged, std::size_t floor) const;
  // A day and month without the year: the one year that puts them just after the
  // archive's newest draw (or just before the page's own date), on a draw day, on the
  // weekday the text names.
  std::optional<DrawDate> resolve_year(const PageDate& partial) const;
  std::string upper_of(TextSpan span) const;

  const TokenizedText& words_;
  words::Game game_;
  const ArchiveFacts& archive_;
  PageDates dates_;
  std::optional<DrawDate> page_date_;
};

// Makes a draw's date one to check, keeping the first reason found.
void make_to_check(ProposedDraw& draw, std::string note);

// The calendar's part: a candidate whose date is a draw day and whose draw just before
// the archive holds, or another draw of the text already found sure, becomes stated.
// Candidates are taken oldest first, so a page listing a week of draws confirms them
// one by one.
void agree_with_calendar(std::vector<JudgedFind>& finds, const DrawCalendar& calendar);

}  // namespace trevanto
