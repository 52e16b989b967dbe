/*
 * Turns a date the user typed into a DrawDate. It refuses blank text, an unreadable token and, for
 * Lotto only, dates before the earliest key.
 */
#include "import/draw_confirmation.h"

namespace trevanto {

std::optional<DrawDate> typed_draw_date(const std::string& text, ImportKind kind) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos)
    return std::nullopt;
  // Only spaces and tabs are trimmed from both ends; what remains must read as one date token.
  const std::string trimmed = text.substr(first, text.find_last_not_of(" \t") - first + 1);
  const auto date = read_date_token(trimmed);
  if (!date)
    return std::nullopt;
  if (kind == ImportKind::kLottoText && date_key(*date) < kEarliestDateKey)
    return std::nullopt;
  return date;
}

}  // namespace trevanto
