#pragma once

#include <QCheckBox>
#include <QObject>
#include <QString>
#include <array>
#include <optional>
#include <string>
#include <vector>

namespace trevanto {

// The four boxes that choose the companion program started after an update.
enum class Companion { kKorvante, kQuarzento, kDuna, kSvoltaria };

// The token "config" stores for a companion box: "KORVANTE", "QZAPRO", "DNPRO", "SV".
std::string companion_token(Companion companion);

// The executable name tried after `name` when `name`.EXE is missing, in the rows
// KORVANTE KORVANTE32 / QZAPRO QZPRO QZLIGHT QZPRO32 QZLIGHT32 / DNPRO DNBASE DNPRO32
// DNBASE32 / SV SV32; nothing after the last of a row or for a name in no row.
std::optional<std::string> next_executable_name(const std::string& name);

// The box a stored token ticks (letter case ignored): QZAPRO, QZPRO and QZLIGHT all
// tick the QUARZENTO box; any other text ticks none.
std::optional<Companion> companion_of_token(const std::string& token);

// The eight option boxes and what happens when one changes, whether the user clicked
// it or the program set it: its caption turns red when ticked and black when cleared,
// and ticking a companion box clears the one ticked before.
class OptionBoxes : public QObject {
  Q_OBJECT

 public:
  struct Boxes {
    QCheckBox* autoacq;
    QCheckBox* AVVIA;
    QCheckBox* chkchiudi;
    QCheckBox* ELIMINA;
    QCheckBox* AVVIAF;
    QCheckBox* AVVIAQZ;
    QCheckBox* AVVIADUNA;
    QCheckBox* AVVIAFLN;
  };

  explicit OptionBoxes(Boxes boxes, QObject* parent = nullptr);

  const Boxes& boxes() const { return boxes_; }
  QCheckBox* box_of(Companion companion) const;

  // The ticked companion boxes in the order AVVIAF, AVVIAQZ, AVVIADUNA, AVVIAFLN
  // (never more than one through the window).
  std::vector<Companion> ticked_companions() const;

  static QColor caption_colour(bool ticked);

 private:
  void box_changed(QCheckBox* box);
  void clear_others(QCheckBox* changed);

  Boxes boxes_;
};

}  // namespace trevanto
