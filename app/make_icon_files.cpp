// Writes the window icon as the files a desktop needs: PNG images of the usual sizes
// and a Windows .ico, all from the same drawing the window uses.
//
//   trevanto-icons FOLDER
#include <QApplication>
#include <QImageWriter>
#include <iostream>

#include "app/painted_icons.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  if (argc != 2) {
    std::cerr << "uso: trevanto-icons CARTELLA\n";
    return 2;
  }
  const QString folder = QString::fromLocal8Bit(argv[1]);
  for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
    const QString file = QStringLiteral("%1/trevanto-%2.png").arg(folder).arg(size);
    if (!trevanto::window_icon_image(size).save(file, "PNG")) {
      std::cerr << "trevanto-icons: impossibile scrivere " << file.toStdString() << '\n';
      return 1;
    }
  }
  QImageWriter ico(folder + QStringLiteral("/trevanto.ico"), "ico");
  if (!ico.write(trevanto::window_icon_image(64))) {
    std::cerr << "trevanto-icons: impossibile scrivere trevanto.ico: "
              << ico.errorString().toStdString() << '\n';
    return 1;
  }
  return 0;
}
