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
// draw lacks a date: it never moves a date from one draw to another. A date the archive
// holds with other numbers is replaced only with --replace, and said.
class CliConfirmation : public DrawConfirmation {
 public:
  CliConfirmation(std::ostream& out, bool yes, std::optional<DrawDate> date, bool replace)
      : out_(out), yes_(yes), date_(date), replace_(replace) {}

  std::optional<std::vector<TextDraw>> confirm(ImportKind kind, int wheels,
                                               const std::vector<ProposedDraw>& draws) override;
  bool checks_every_reading() const override { return date_.has_value(); }
  // With --replace: the conflict is printed, and the text's draw takes the place of the
  // archive's.
  bool replace_stored_draw(const std::string& conflict) override;

 private:
  void print(ImportKind kind, int wheels, const std::vector<ProposedDraw>& draws);
  // Why the typed date cannot be used, or nothing.
  std::optional<std::string> date_refused(const std::vector<ProposedDraw>& draws) const;

  std::ostream& out_;
  bool yes_;
  std::optional<DrawDate> date_;
  bool replace_;
};

}  // namespace trevanto
