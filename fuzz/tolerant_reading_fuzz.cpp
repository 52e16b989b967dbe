// Any text must be read without a crash, and every proposed draw must be sound: with
// and without an archive's calendar, no two draws with the same numbers.
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string_view>
#include <vector>

#include "acquire/draw_calendar.h"
#include "acquire/tolerant_reading.h"

namespace {

void check_numbers(const std::vector<std::string>& numbers, std::size_t count) {
  if (numbers.size() != count)
    std::abort();
  for (const auto& number : numbers) {
    if (number.size() != 2 || number == "00" || number > "90")
      std::abort();
  }
}

void check_distinct(const std::vector<trevanto::ProposedDraw>& draws) {
  std::set<std::vector<std::string>> seen;
  for (const auto& draw : draws) {
    if (!seen.insert(draw.numbers).second)
      std::abort();
  }
}

// An archive's calendar: draws on Tuesdays, Thursdays, Fridays and Saturdays from
// October 2023 to the middle of March 2024, so years, weekdays and concorso numbers
// can be worked out.
trevanto::DrawCalendar sample_calendar() {
  std::vector<trevanto::DateKey> keys;
  const int first = trevanto::day_number({1, 10, 2023});
  const int last = trevanto::day_number({12, 3, 2024});
  for (int day = first; day <= last; ++day) {
    const trevanto::DrawDate date = trevanto::date_of_day(day);
    const unsigned weekday = trevanto::weekday_of(date);
    if (weekday == 2 || weekday == 4 || weekday == 5 || weekday == 6)
      keys.push_back(trevanto::date_key(date));
  }
  return trevanto::DrawCalendar(std::move(keys));
}

void read_with(std::string_view text, const trevanto::DrawCalendar& calendar) {
  const auto lotto = trevanto::read_lotto_tolerantly(text, 11, calendar);
  for (const auto& draw : lotto)
    check_numbers(draw.numbers, 55);
  check_distinct(lotto);
  const auto super = trevanto::read_super_enalotto_tolerantly(text, calendar);
  for (const auto& draw : super) {
    check_numbers(draw.numbers, 8);
    const std::set<std::string> seven(draw.numbers.begin(), draw.numbers.begin() + 7);
    if (seven.size() != 7)
      std::abort();  // six different numbers, the Jolly apart
  }
  check_distinct(super);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const trevanto::DrawCalendar calendar = sample_calendar();
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  read_with(text, {});
  read_with(text, calendar);
  return 0;
}
