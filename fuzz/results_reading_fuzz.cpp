// Any text must be read without a crash, and every draw of the judged reading must be
// sound: with and without an archive's calendar, no two draws with the same numbers,
// every number where the text has it, and no date stated on a day without draws or
// without the draw before it.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string_view>
#include <vector>

#include "acquire/archive_facts.h"
#include "acquire/results_reading.h"

namespace {

using trevanto::DateOrigin;
using trevanto::ProposedDraw;

void check_numbers(const std::vector<std::string>& numbers, std::size_t count) {
  if (numbers.size() != count)
    std::abort();
  for (const auto& number : numbers) {
    if (number.size() != 2 || number == "00" || number > "90")
      std::abort();
  }
}

void check_draws(std::string_view text, const std::vector<ProposedDraw>& draws, std::size_t count,
                 const trevanto::ArchiveFacts& archive) {
  std::set<std::vector<std::string>> seen;
  for (const auto& draw : draws) {
    check_numbers(draw.numbers, count);
    if (!seen.insert(draw.numbers).second)
      std::abort();
    if (draw.begin >= draw.end || draw.end > text.size())
      std::abort();
    if (draw.origin != DateOrigin::kNone && !draw.date)
      std::abort();
    // A date is stated only on a day the game draws, with the draw before it in the
    // archive or in the text.
    if (draw.origin == DateOrigin::kStated) {
      const trevanto::DrawCalendar& calendar = archive.calendar();
      if (!calendar.is_draw_day(*draw.date))
        std::abort();
      const auto before = calendar.draw_before(*draw.date);
      const bool in_text =
          before && std::any_of(draws.begin(), draws.end(), [&](const auto& other) {
            return other.date && *other.date == *before;
          });
      if (!before || !(calendar.holds(*before) || in_text))
        std::abort();
    }
  }
}

// An archive's calendar: draws on Tuesdays, Thursdays, Fridays and Saturdays from
// October 2023 to the middle of March 2024, so years, weekdays and concorso numbers
// can be worked out.
trevanto::ArchiveFacts sample_archive() {
  std::vector<trevanto::DateKey> keys;
  const int first = trevanto::day_number({1, 10, 2023});
  const int last = trevanto::day_number({12, 3, 2024});
  for (int day = first; day <= last; ++day) {
    const trevanto::DrawDate date = trevanto::date_of_day(day);
    const unsigned weekday = trevanto::weekday_of(date);
    if (weekday == 2 || weekday == 4 || weekday == 5 || weekday == 6)
      keys.push_back(trevanto::date_key(date));
  }
  return trevanto::ArchiveFacts(trevanto::DrawCalendar(trevanto::Game::kLotto, std::move(keys)),
                                {});
}

void read_with(std::string_view text, const trevanto::ArchiveFacts& archive) {
  using trevanto::words::Game;
  check_draws(text, trevanto::read_results_text(text, Game::kLotto, 11, archive).draws, 55,
              archive);
  const auto super = trevanto::read_results_text(text, Game::kSuperEnalotto, 0, archive).draws;
  check_draws(text, super, 8, archive);
  for (const auto& draw : super) {
    const std::set<std::string> seven(draw.numbers.begin(), draw.numbers.begin() + 7);
    if (seven.size() != 7)
      std::abort();  // six different numbers, the Jolly apart
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const trevanto::ArchiveFacts archive = sample_archive();
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  read_with(text, {});
  read_with(text, archive);
  return 0;
}
