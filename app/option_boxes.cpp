/*
 * Maps the four companion programs to the tokens kept in "config" and back, walks the chain of
 * fallback executable names, and keeps the eight option boxes' captions coloured and the companion
 * boxes exclusive. OptionBoxes hooks each box's toggled signal and also runs box_changed once at
 * construction, so the captions match the boxes' first state. Ticking a companion box clears the
 * other three through clear_others. companion_of_token accepts QZPRO and QZLIGHT, but
 * companion_token writes only QZAPRO, so a stored QZPRO comes back as QZAPRO.
 */
#include "app/option_boxes.h"

#include <QPalette>
#include <algorithm>
#include <cctype>

#include "archive/ascii_text.h"

namespace trevanto {

// The switch covers all four enumerators; the empty string is reached only for a value outside
// them.
std::string companion_token(Companion companion) {
  switch (companion) {
    case Companion::kKorvante:
      return "KORVANTE";
    case Companion::kQuarzento:
      return "QZAPRO";
    case Companion::kDuna:
      return "DNPRO";
    case Companion::kSvoltaria:
      return "SV";
  }
  return {};
}

// Only a name that is not last in its row has a successor: QZLIGHT gives QZPRO32, while QZLIGHT32
// gives nothing. Unlike companion_of_token, the match is case-sensitive.
std::optional<std::string> next_executable_name(const std::string& name) {
  static const std::vector<std::vector<std::string>> kRows = {
      {"KORVANTE", "KORVANTE32"},
      {"QZAPRO", "QZPRO", "QZLIGHT", "QZPRO32", "QZLIGHT32"},
      {"DNPRO", "DNBASE", "DNPRO32", "DNBASE32"},
      {"SV", "SV32"}};
  for (const auto& row : kRows) {
    for (std::size_t i = 0; i + 1 < row.size(); ++i) {
      if (row[i] == name)
        return row[i + 1];
    }
  }
  return std::nullopt;
}

std::optional<Companion> companion_of_token(const std::string& token) {
  // Upper-casing first lets "qzpro" or "Sv" tick a box.
  const std::string upper = ascii_upper(token);
  if (upper == "KORVANTE")
    return Companion::kKorvante;
  if (upper == "QZAPRO" || upper == "QZPRO" || upper == "QZLIGHT")
    return Companion::kQuarzento;
  if (upper == "DNPRO")
    return Companion::kDuna;
  if (upper == "SV")
    return Companion::kSvoltaria;
  return std::nullopt;
}

OptionBoxes::OptionBoxes(Boxes boxes, QObject* parent) : QObject(parent), boxes_(boxes) {
  // box_changed runs before the box is connected. If several companion boxes start ticked, the
  // first of them in this list clears the later ones, which are not yet connected and so are only
  // recoloured when their own turn comes.
  for (QCheckBox* box : {boxes_.autoacq, boxes_.AVVIA, boxes_.chkchiudi, boxes_.ELIMINA,
                         boxes_.AVVIAF, boxes_.AVVIAQZ, boxes_.AVVIADUNA, boxes_.AVVIAFLN}) {
    box_changed(box);
    connect(box, &QCheckBox::toggled, this, [this, box] { box_changed(box); });
  }
}

QColor OptionBoxes::caption_colour(bool ticked) {
  return ticked ? QColor(255, 0, 0) : QColor(0, 0, 0);
}

QCheckBox* OptionBoxes::box_of(Companion companion) const {
  switch (companion) {
    case Companion::kKorvante:
      return boxes_.AVVIAF;
    case Companion::kQuarzento:
      return boxes_.AVVIAQZ;
    case Companion::kDuna:
      return boxes_.AVVIADUNA;
    case Companion::kSvoltaria:
      return boxes_.AVVIAFLN;
  }
  return nullptr;
}

std::vector<Companion> OptionBoxes::ticked_companions() const {
  std::vector<Companion> ticked;
  for (Companion companion :
       {Companion::kKorvante, Companion::kQuarzento, Companion::kDuna, Companion::kSvoltaria}) {
    // box_of gives null only outside the four enumerators, so this dereference relies on a valid
    // Companion.
    if (box_of(companion)->isChecked())
      ticked.push_back(companion);
  }
  return ticked;
}

void OptionBoxes::box_changed(QCheckBox* box) {
  QPalette palette = box->palette();
  const QColor colour = caption_colour(box->isChecked());
  // The caption only: the check mark is drawn with the Text role, which stays as the
  // style has it.
  palette.setColor(QPalette::WindowText, colour);
  box->setPalette(palette);
  // Only a tick excludes the others: a box cleared by the exclusion must not in turn
  // clear the box just ticked.
  if (box->isChecked())
    clear_others(box);
}

// A box that is not a companion box matches no entry, so ticking autoacq, AVVIA, chkchiudi or
// ELIMINA clears nothing.
void OptionBoxes::clear_others(QCheckBox* changed) {
  // The order in which the other boxes are looked at, for each companion box.
  const std::array<std::pair<QCheckBox*, std::array<QCheckBox*, 3>>, 4> orders = {{
      {boxes_.AVVIAF, {boxes_.AVVIAQZ, boxes_.AVVIADUNA, boxes_.AVVIAFLN}},
      {boxes_.AVVIAQZ, {boxes_.AVVIAF, boxes_.AVVIADUNA, boxes_.AVVIAFLN}},
      {boxes_.AVVIADUNA, {boxes_.AVVIAF, boxes_.AVVIAQZ, boxes_.AVVIAFLN}},
      {boxes_.AVVIAFLN, {boxes_.AVVIAF, boxes_.AVVIADUNA, boxes_.AVVIAQZ}},
  }};
  for (const auto& [box, others] : orders) {
    if (box != changed)
      continue;
    for (QCheckBox* other : others) {
      // Each setChecked(false) emits toggled and re-enters box_changed for that box. Since that
      // box is now cleared, it only turns black, so the re-entry stops after one level.
      if (other->isChecked())
        other->setChecked(false);
    }
  }
}

}  // namespace trevanto
