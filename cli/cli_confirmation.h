#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "import/draw_confirmation.h"

namespace trevanto {

// The confirmation of a text's draws on a terminal: the draws are printed, and stored
// only when the command line says so (--yes). Only dates the text states are stored as
// they stand; --date gives the date of the one draw that has none, and is refused when
// it disagrees with a date the text gives (stated, or to check), or when more than one
// draw lacks a date: it never moves a date from one draw to another.
class CliConfirmation : public DrawConfirmation {
 public:
  CliConfirmation(std::ostream& out, bool yes, std::optional<DrawDate> date)
      : out_(out), yes_(yes), date_(date) {}

  std::optional<std::vector<TextDraw>> confirm(ImportKind kind, int wheels,
                                               const std::vector<ProposedDraw>& draws) override;
  bool checks_every_reading() const override { return date_.has_value(); }

 private:
  void print(ImportKind kind, int wheels, const std::vector<ProposedDraw>& draws);
  // Why the typed date cannot be used, or nothing.
  std::optional<std::string> date_refused(const std::vector<ProposedDraw>& draws) const;

  std::ostream& out_;
  bool yes_;
  std::optional<DrawDate> date_;
};

}  // namespace trevanto
