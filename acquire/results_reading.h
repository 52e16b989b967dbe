#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "acquire/archive_facts.h"
#include "acquire/found_draw.h"
#include "acquire/reading_words.h"

namespace trevanto {

// Numbers of the text the archive already holds under another date: that draw, not a
// new one. Nothing is stored for it.
struct AlreadyStored {
  std::vector<std::string> numbers;
  DrawDate stored;
  std::optional<DrawDate> text_date;  // what the text gives for them, if anything
};

// What a results text holds for an archive, judged.
struct ResultsReading {
  // One per draw, in text order, each with its date and how sure the text makes it.
  std::vector<ProposedDraw> draws;
  // Every draw's date is stated (a label, the calendar agreeing) and the two readings
  // do not compete (the tolerant one finding other numbers than the usual one). Only
  // then are the draws stored without a question.
  bool stated_by_the_page = false;
  std::vector<AlreadyStored> already_stored;
  // What some numbers of the text seem to be instead of a draw ("una tabella di numeri
  // ritardatari"): left out while the text holds a draw.
  std::string not_a_draw;
  // The text holds nothing but such numbers: `draws` are they, to be asked about, with
  // no date.
  bool only_statistics = false;
};

// Reads a results text both ways (the usual reading and the tolerant one), and dates
// what they find with the one judgement they share (draw_dating.h). `wheels` is 11 or
// 10 for Lotto, ignored for SuperEnalotto. A text over kLargestResultsText holds
// nothing.
ResultsReading read_results_text(std::string_view text, words::Game game, int wheels,
                                 const ArchiveFacts& archive = {});

// The sentences that tell the user of numbers not stored: draws already in the archive
// under another date, numbers that are no draw.
std::vector<std::string> reading_notes(const ResultsReading& reading);

}  // namespace trevanto
