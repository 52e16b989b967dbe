#include "platform/qt/qt_folder_browser.h"

#include <QDir>
#include <QFileDialog>

namespace trevanto {

std::string QtFolderBrowser::scegli_cartella(const std::string& title) {
  const QString chosen = QFileDialog::getExistingDirectory(
      owner_, QString::fromStdString(title), QDir::currentPath(), QFileDialog::ShowDirsOnly);
  if (chosen.isEmpty())
    return {};
  QString path = QDir::toNativeSeparators(QDir::cleanPath(chosen));
  // The root folder keeps its separator; any other path loses a trailing one.
  while (path.size() > 1 && path.endsWith(QDir::separator()) && !path.endsWith(":\\")) {
    path.chop(1);
  }
  return path.toStdString();
}

}  // namespace trevanto
