#include "platform/qt/qt_folder_browser.h"

#include <QDir>
#include <QFileDialog>

namespace trevanto {

std::string QtFolderBrowser::scegli_cartella(const std::string& title, const std::string& start) {
  QFileDialog::Options options = QFileDialog::ShowDirsOnly;
#ifndef _WIN32
  // Qt's own browser speaks the program's Italian whatever the desktop's language;
  // on Windows the system's browser already does.
  options |= QFileDialog::DontUseNativeDialog;
#endif
  const QString chosen = QFileDialog::getExistingDirectory(
      owner_, QString::fromStdString(title),
      start.empty() ? QDir::currentPath() : QString::fromStdString(start), options);
  if (chosen.isEmpty())
    return {};
  QString path = QDir::toNativeSeparators(QDir::cleanPath(chosen));
  // The root folder keeps its separator; any other path loses a trailing one.
  while (path.size() > 1 && path.endsWith(QDir::separator()) && !path.endsWith(":\\")) {
    path.chop(1);
  }
  return path.toStdString();
}

std::string QtFolderBrowser::scegli_file(const std::string& title, const std::string& start) {
  QFileDialog::Options options;
#ifndef _WIN32
  options |= QFileDialog::DontUseNativeDialog;
#endif
  const QString chosen = QFileDialog::getOpenFileName(
      owner_, QString::fromStdString(title), QString::fromStdString(start),
      QStringLiteral("Storico ufficiale (*.txt *.zip);;Tutti i file (*)"), nullptr, options);
  return QDir::toNativeSeparators(chosen).toStdString();
}

}  // namespace trevanto
