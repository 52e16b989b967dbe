#include "acquire/tolerant_reading.h"

#include <algorithm>
#include <map>

#include "acquire/results_text.h"
#include "archive/record_format.h"

// The tolerant reading of a Lotto results page: wheels by name, in any order.

namespace trevanto {
namespace {

// How far apart the wheels of one draw may stand.
constexpr std::size_t kWheelGap = 600;

struct WheelFound {
  int wheel = 0;
  std::vector<int> numbers;
  std::size_t begin = 0;
  std::size_t end = 0;
};

// Words that may stand between a wheel's name and its numbers in running prose ("su
// Bari sono usciti 12, …"): at most this many, on the same line, none a wheel's name
// (a row of names over columns of numbers is no wheel).
constexpr std::size_t kProseWords = 3;

bool is_wheel_name(std::string_view upper) {
  return std::find(kWheelNames.begin(), kWheelNames.end(), upper) != kWheelNames.end();
}

// The token of a wheel's first number after its name at `name`, or 0.
std::size_t first_number_after(const TokenizedText& reader, std::size_t name) {
  const auto& tokens = reader.tokens();
  std::size_t at = name + 1;
  for (std::size_t words = 0; at < tokens.size() && !tokens[at].number; ++at, ++words) {
    if (words == kProseWords || is_wheel_name(reader.upper(at)) ||
        has_line_break(reader.separator(at - 1, at)))
      return 0;
  }
  if (at >= tokens.size() || (at > name + 1 && has_line_break(reader.separator(at - 1, at))))
    return 0;
  return at;
}

std::vector<WheelFound> find_wheels(const TokenizedText& reader) {
  const auto& tokens = reader.tokens();
  std::vector<WheelFound> wheels;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const auto name = std::find(kWheelNames.begin(), kWheelNames.end(), reader.upper(i));
    if (tokens[i].number || name == kWheelNames.end())
      continue;
    const std::size_t first = first_number_after(reader, i);
    if (first == 0)
      continue;
    WheelFound found{static_cast<int>(name - kWheelNames.begin()), {}, tokens[i].begin, 0};
    std::size_t last = first;
    for (std::size_t at = first; at < tokens.size() && found.numbers.size() < kNumbersPerWheel;
         ++at) {
      // The last number of a sentence comes after "e": "… 88 e 40".
      if (!tokens[at].number && found.numbers.size() == kNumbersPerWheel - 1 &&
          reader.upper(at) == "E" && at + 1 < tokens.size() && tokens[at + 1].number) {
        continue;
      }
      if (!tokens[at].number)
        break;
      found.numbers.push_back(tokens[at].value);
      last = at;
    }
    if (found.numbers.size() != kNumbersPerWheel)
      continue;
    // Exactly five: a sixth number on the same line makes the row something else.
    if (last + 1 < tokens.size() && tokens[last + 1].number &&
        !has_line_break(reader.separator(last, last + 1))) {
      continue;
    }
    if (!distinct_draw_numbers(found.numbers))
      continue;
    found.end = tokens[last].end;
    wheels.push_back(std::move(found));
    i = last;
  }
  return wheels;
}

}  // namespace

std::vector<FoundDraw> find_lotto_draws(const TokenizedText& words, int wheels) {
  const std::vector<WheelFound> found = find_wheels(words);
  std::vector<FoundDraw> draws;
  std::map<int, const WheelFound*> group;
  auto close_group = [&] {
    const bool complete =
        std::all_of(kWheelNames.begin(), kWheelNames.begin() + wheels, [&](const auto& name) {
          return group.count(static_cast<int>(&name - kWheelNames.data())) > 0;
        });
    if (complete) {
      FoundDraw draw;
      draw.begin = words.text().size();
      for (const auto& [wheel, wheel_found] : group) {
        draw.begin = std::min(draw.begin, wheel_found->begin);
        draw.end = std::max(draw.end, wheel_found->end);
      }
      for (int w = 0; w < wheels; ++w) {
        for (int n : group[w]->numbers)
          draw.numbers.push_back(two_digits(n));
      }
      draws.push_back(std::move(draw));
    }
    group.clear();
  };

  const WheelFound* last = nullptr;
  for (const WheelFound& wheel : found) {
    if (group.count(wheel.wheel) > 0 || (last && wheel.begin - last->end > kWheelGap))
      close_group();
    group[wheel.wheel] = &wheel;
    last = &wheel;
  }
  close_group();
  return draws;
}

}  // namespace trevanto
