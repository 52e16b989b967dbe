#pragma once

#include <optional>
#include <ostream>

#include "import/draw_confirmation.h"

namespace trevanto {

// The confirmation of tolerantly read draws on a terminal: the draws are printed, and
// stored only when the command line says so (--yes), with --date supplying the date
// of draws whose text gives none.
class CliConfirmation : public DrawConfirmation {
 public:
  CliConfirmation(std::ostream& out, bool yes, std::optional<DrawDate> date)
      : out_(out), yes_(yes), date_(date) {}

  std::optional<std::vector<TextDraw>> confirm(ImportKind kind, int wheels,
                                               const std::vector<ProposedDraw>& draws) override;

 private:
  std::ostream& out_;
  bool yes_;
  std::optional<DrawDate> date_;
};

}  // namespace trevanto
