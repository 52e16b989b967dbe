#include "acquire/repeated_draws.h"

#include <string>
#include <unordered_map>

namespace trevanto {
namespace {

// How sure a date is, surest first.
int certainty(DateOrigin origin) {
  switch (origin) {
    case DateOrigin::kStated:
      return 3;
    case DateOrigin::kToCheck:
      return 2;
    case DateOrigin::kGuess:
      return 1;
    case DateOrigin::kNone:
      break;
  }
  return 0;
}

// Folds `copy` into `kept`, the same draw found again.
void fold(ProposedDraw& kept, const ProposedDraw& copy) {
  if (!copy.date)
    return;
  if (!kept.date || (*kept.date == *copy.date && certainty(copy.origin) > certainty(kept.origin))) {
    kept.date = copy.date;
    kept.origin = copy.origin;
    kept.note = copy.note;
    kept.text_date = copy.text_date;
    return;
  }
  if (*kept.date == *copy.date)
    return;
  // Two dates for one draw: the surer one is proposed, and the other named.
  const DrawDate other = certainty(copy.origin) > certainty(kept.origin) ? *kept.date : *copy.date;
  if (certainty(copy.origin) > certainty(kept.origin)) {
    kept.date = copy.date;
    kept.text_date = copy.text_date;
  }
  kept.origin = DateOrigin::kToCheck;
  kept.note = "il testo cita anche il " + display_day_month(other) + ": verificare";
}

}  // namespace

void merge_repeated_draws(std::vector<ProposedDraw>& draws) {
  // By the numbers as one text: a page listing many draws stays linear.
  std::unordered_map<std::string, std::size_t> seen;
  std::vector<ProposedDraw> merged;
  merged.reserve(draws.size());
  for (ProposedDraw& draw : draws) {
    std::string numbers;
    for (const std::string& number : draw.numbers)
      numbers += number;
    const auto [at, first] = seen.emplace(std::move(numbers), merged.size());
    if (first)
      merged.push_back(std::move(draw));
    else
      fold(merged[at->second], draw);
  }
  draws = std::move(merged);
}

}  // namespace trevanto
