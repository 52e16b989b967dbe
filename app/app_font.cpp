#include "app/app_font.h"

#include <QFontDatabase>
#include <QStringList>

namespace trevanto {

QFont window_font(int pixel_size) {
#ifdef _WIN32
  // The system's dialog font: the TrueType heir of MS Sans Serif, with the metrics the
  // window was drawn for (the bitmap original does not scale).
  static const QStringList kPreferred = {"Microsoft Sans Serif", "Tahoma", "Arial"};
#else
  static const QStringList kPreferred = {
      "MS Sans Serif", "Microsoft Sans Serif", "Liberation Sans", "Arimo", "Arial", "DejaVu Sans"};
#endif
  const QStringList installed = QFontDatabase::families();
  QFont font;
  for (const QString& family : kPreferred) {
    if (installed.contains(family, Qt::CaseInsensitive)) {
      font.setFamily(family);
      break;
    }
  }
  font.setPixelSize(pixel_size);
  font.setBold(true);
  return font;
}

QFont fixed_pitch_font() {
  // Consolas from Windows Vista on, Courier New on every Windows, then what Linux has;
  // Qt's own fixed-pitch choice when none of them is there.
  static const QStringList kPreferred = {"Consolas", "Courier New", "DejaVu Sans Mono",
                                         "Liberation Mono", "Courier"};
  const QStringList installed = QFontDatabase::families();
  for (const QString& family : kPreferred) {
    if (installed.contains(family, Qt::CaseInsensitive)) {
      QFont font(family);
      font.setStyleHint(QFont::Monospace);
      font.setFixedPitch(true);
      return font;
    }
  }
  return QFontDatabase::systemFont(QFontDatabase::FixedFont);
}

}  // namespace trevanto
