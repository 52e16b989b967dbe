#include "acquire/results_reading.h"

#include <algorithm>
#include <set>

#include "acquire/draw_dating.h"
#include "acquire/draw_layout.h"
#include "acquire/lotto_text.h"
#include "acquire/repeated_draws.h"
#include "acquire/super_enalotto_text.h"
#include "acquire/text_tokens.h"
#include "acquire/tolerant_reading.h"
#include "archive/record_format.h"

namespace trevanto {
namespace {

// Numbers that can be one draw: no number twice in a Lotto wheel, SuperEnalotto's six
// all different and its Jolly not among them. The usual reading takes any five or six
// numbers; a page that repeats one was misread.
bool possible_draw(const std::vector<std::string>& numbers) {
  const std::size_t group =
      numbers.size() == kSuperEnalottoNumbers ? kSuperEnalottoSix + 1 : kNumbersPerWheel;
  for (std::size_t start = 0; start + group <= numbers.size(); start += group) {
    std::set<std::string_view> seen(numbers.begin() + static_cast<std::ptrdiff_t>(start),
                                    numbers.begin() + static_cast<std::ptrdiff_t>(start + group));
    if (seen.size() != group)
      return false;
  }
  return true;
}

struct Finds {
  std::vector<FoundDraw> all;  // in text order
  bool usual = false;          // the usual reading found draws
  bool competing = false;      // and the tolerant reading other numbers
};

// The usual reading's draws, and the tolerant reading's that it lacks.
Finds collect_finds(std::string_view text, const TokenizedText& words, words::Game game,
                    int wheels) {
  const bool lotto = game == words::Game::kLotto;
  Finds finds;
  std::set<std::vector<std::string>> usual_numbers;
  for (TextDraw& draw :
       lotto ? recognise_lotto_text(text, wheels) : recognise_super_enalotto_text(text)) {
    if (!possible_draw(draw.numbers))
      continue;
    usual_numbers.insert(draw.numbers);
    finds.all.push_back(FoundDraw{std::move(draw.numbers), draw.begin, draw.end, draw.date});
  }
  finds.usual = !finds.all.empty();
  const std::size_t usual = finds.all.size();
  // The tolerant reading's finds of the same numbers in the same place are the usual
  // reading's; another copy of them elsewhere (a headline) still speaks of their date.
  // The usual reading's draws follow each other without overlapping: only the last one
  // starting before a find's end can be it.
  auto found_by_the_usual_reading = [&](const FoundDraw& draw) {
    const auto after = std::upper_bound(
        finds.all.begin(), finds.all.begin() + static_cast<std::ptrdiff_t>(usual), draw.end,
        [](std::size_t end, const FoundDraw& found) { return end <= found.begin; });
    if (after == finds.all.begin())
      return false;
    const FoundDraw& found = *(after - 1);
    return found.numbers == draw.numbers && draw.begin < found.end;
  };
  for (FoundDraw& draw :
       lotto ? find_lotto_draws(words, wheels) : find_super_enalotto_draws(words)) {
    if (found_by_the_usual_reading(draw))
      continue;
    finds.competing = finds.competing || (finds.usual && usual_numbers.count(draw.numbers) == 0);
    finds.all.push_back(std::move(draw));
  }
  std::stable_sort(finds.all.begin(), finds.all.end(),
                   [](const FoundDraw& a, const FoundDraw& b) { return a.begin < b.begin; });
  return finds;
}

}  // namespace

ResultsReading read_results_text(std::string_view text, words::Game game, int wheels,
                                 const ArchiveFacts& archive) {
  ResultsReading reading;
  if (text.size() > kLargestResultsText)
    return reading;
  const TokenizedText words(text);
  const Finds finds = collect_finds(text, words, game, wheels);
  const DrawDating dating(words, game, archive);
  std::vector<JudgedFind> judged = dating.judge(finds.all);
  weigh_layout(judged, words, dating.page_dates(), game);
  agree_with_calendar(judged, archive.calendar());

  // Numbers only the tolerant reading found compete with the usual reading's, unless
  // they look like statistics; those are set apart while the text holds a draw.
  bool competing = false;
  std::vector<ProposedDraw> draws;
  std::vector<ProposedDraw> set_apart;
  for (std::size_t i = 0; i < judged.size(); ++i) {
    if (!judged[i].seems.empty()) {
      if (reading.not_a_draw.empty())
        reading.not_a_draw = judged[i].seems;
      set_apart.push_back(std::move(judged[i].draw));
      continue;
    }
    competing = competing || (finds.competing && !finds.all[i].read_date);
    draws.push_back(std::move(judged[i].draw));
  }
  merge_repeated_draws(draws);
  for (ProposedDraw& draw : draws) {
    const auto stored = archive.date_of(draw.numbers);
    if (stored && !(draw.date && *draw.date == *stored)) {
      reading.already_stored.push_back(AlreadyStored{draw.numbers, *stored, draw.text_date});
      continue;
    }
    // The archive holds these numbers under the date the text gives: nothing to write,
    // nothing to ask.
    if (stored)
      draw.origin = DateOrigin::kStated;
    reading.draws.push_back(std::move(draw));
  }
  // A text of nothing but such numbers is asked about, not refused: the words above
  // them may be wrong, and the user decides.
  if (reading.draws.empty() && reading.already_stored.empty()) {
    merge_repeated_draws(set_apart);
    reading.draws = std::move(set_apart);
    reading.only_statistics = !reading.draws.empty();
    competing = true;
  }
  reading.stated_by_the_page =
      !competing && !reading.draws.empty() &&
      std::all_of(reading.draws.begin(), reading.draws.end(),
                  [](const ProposedDraw& draw) { return draw.origin == DateOrigin::kStated; });
  return reading;
}

std::vector<std::string> reading_notes(const ResultsReading& reading) {
  std::vector<std::string> notes;
  for (const AlreadyStored& draw : reading.already_stored) {
    std::string note =
        "Estrazione già presente il " + display_date(draw.stored) + " con gli stessi numeri";
    if (draw.text_date && draw.text_date->year != 0)
      note += " (il testo dice " + display_date(*draw.text_date) + ")";
    else if (draw.text_date)
      note += " (il testo dice " + display_day_month(*draw.text_date) + ")";
    notes.push_back(note + ": non inserita di nuovo.");
  }
  if (!reading.not_a_draw.empty() && !reading.draws.empty() && !reading.only_statistics) {
    notes.push_back("Il testo contiene anche " + reading.not_a_draw +
                    ": quei numeri non sono un'estrazione e non sono stati inseriti.");
  }
  return notes;
}

}  // namespace trevanto
