#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "acquire/draw_introduction.h"
#include "acquire/game.h"
#include "acquire/page_dates.h"
#include "acquire/text_tokens.h"

namespace trevanto {

// The label of a draw's numbers: the words that introduce them, when every one of them
// is a word of result labels (label_words.h). They are the numbers' own clause on
// their line (up to them, or the clause that ends with a colon right before them) and,
// while those name no date, the nearest lines above with words (blank lines may stand
// between), as long as each is a label too; a clause before the label that says
// something else ("Chi ha giocato controlli la schedina: ecco i numeri di …:") ends it
// without spoiling it. A label names the draw's date, or the words that give it from
// the page's own date ("ieri sera"), or its concorso number.
struct DrawLabel {
  // Where the label stands, the nearest the numbers first; empty when the words that
  // introduce the numbers are not a label.
  std::vector<TextSpan> parts;
  // A word of results says what the numbers are ("estrazione", "numeri estratti",
  // "combinazione vincente"): a date alone is no label of a draw.
  bool ties = false;
  // The date stands in a line with such a word ("Estrazione del 12 marzo 2024"), not
  // alone on its line as a page's own dateline does.
  bool dated_beside_a_result = false;
  // Names a game that is not the one read, and not the one read.
  bool other_game_only = false;
  std::vector<const PageDate*> dates;
  std::vector<const PageConcorso*> concorsi;
  std::vector<int> weekdays;  // weekdays named apart from a date, 0 for Sunday
  bool today = false;         // "oggi", "stasera", "odierna": the page's own day
  bool yesterday = false;     // "ieri"
  int last_weekday = -1;      // "martedì scorso": that weekday, the last before the page's day
  bool week_ordinal = false;  // "la prima … della settimana"

  bool found() const { return !parts.empty(); }
  bool relative() const { return today || yesterday || last_weekday >= 0; }
};

// The label of the numbers starting at `begin`, reaching back no further than `floor`
// (the end of the draw before).
DrawLabel label_of(const TokenizedText& words, const PageDates& dates, std::size_t begin,
                   std::size_t floor, Game game);

// A line read as a label, as the lines above numbers are: its label clauses at its
// end, when its last clause is one. A label line below numbers may be their caption.
DrawLabel line_label(const TokenizedText& words, const PageDates& dates, TextSpan line, Game game);

// The label's words as the page writes them, one line, for the user to see where a
// date came from: «Estrazione del Lotto di martedì 5 marzo 2019».
std::string label_text(const TokenizedText& words, const DrawLabel& label);

}  // namespace trevanto
