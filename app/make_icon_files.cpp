// Writes the window icon as the files a desktop needs: PNG images of the usual sizes
// and a Windows .ico with every size Windows asks for, all from the same drawing the
// window uses. packaging/trevanto.ico, which the Windows build embeds, is this file.
//
//   trevanto-icons FOLDER
#include <QApplication>
#include <QFile>
#include <iostream>

#include "app/icon_file.h"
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
  std::vector<QImage> images;
  for (const int size : trevanto::kWindowIconSizes)
    images.push_back(trevanto::window_icon_image(size));
  QFile ico(folder + QStringLiteral("/trevanto.ico"));
  const QByteArray bytes = trevanto::icon_file(images);
  if (!ico.open(QIODevice::WriteOnly) || ico.write(bytes) != bytes.size() || !ico.flush()) {
    std::cerr << "trevanto-icons: impossibile scrivere trevanto.ico: "
              << ico.errorString().toStdString() << '\n';
    return 1;
  }
  return 0;
}
