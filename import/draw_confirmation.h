#pragma once

#include <optional>
#include <vector>

#include "acquire/found_draw.h"
#include "acquire/results_text.h"
#include "import/import_host.h"

namespace trevanto {

// Shows the draws of a results text whose dates the text does not settle, and lets the
// user confirm them: fill in or correct each date, leave a draw out. Gives back the
// draws to store, each with its date, or nothing when the user cancels.
class DrawConfirmation {
 public:
  virtual ~DrawConfirmation() = default;
  virtual std::optional<std::vector<TextDraw>> confirm(ImportKind kind, int wheels,
                                                       const std::vector<ProposedDraw>& draws) = 0;
  // True when even draws the text states must come here: a date the user gave must be
  // checked against them, never silently passed over.
  virtual bool checks_every_reading() const { return false; }
  // A draw whose date the archive holds with other numbers (`conflict` shows both):
  // true to put the text's in their place. Asked with the folder free; no by default.
  virtual bool replace_stored_draw(const std::string& conflict) {
    (void)conflict;
    return false;
  }
};

// The date a user typed for a draw ("9/1/2024", "09-01-2024"), when it is a real one
// an archive can take (for Lotto from 7 January 1939 on).
std::optional<DrawDate> typed_draw_date(const std::string& text, ImportKind kind);

}  // namespace trevanto
