#pragma once

#include <optional>
#include <vector>

#include "acquire/results_text.h"
#include "acquire/tolerant_reading.h"
#include "import/import_host.h"

namespace trevanto {

// Shows the draws the tolerant reading proposes and lets the user confirm them: fill
// in or correct each date, leave a draw out. Gives back the draws to store, each with
// its date, or nothing when the user cancels.
class DrawConfirmation {
 public:
  virtual ~DrawConfirmation() = default;
  virtual std::optional<std::vector<TextDraw>> confirm(ImportKind kind, int wheels,
                                                       const std::vector<ProposedDraw>& draws) = 0;
};

// The date a user typed for a draw ("9/1/2024", "09-01-2024"), when it is a real one
// an archive can take (for Lotto from 7 January 1939 on).
std::optional<DrawDate> typed_draw_date(const std::string& text, ImportKind kind);

}  // namespace trevanto
