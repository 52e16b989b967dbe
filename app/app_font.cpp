#include "app/app_font.h"

#include <QFontDatabase>
#include <QStringList>

namespace trevanto {

QFont window_font(int pixel_size) {
  static const QStringList kPreferred = {
      "MS Sans Serif", "Microsoft Sans Serif", "Liberation Sans", "Arimo", "Arial", "DejaVu Sans"};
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

}  // namespace trevanto
