#include "platform/qt/qt_folder_browser.h"

#include <QDir>
#include <QFileDialog>

namespace trevanto {

std::string QtFolderBrowser::scegli_cartella(const std::string& title, const std::string& start) {
  // Qt's own browser speaks the program's Italian, its title included, whatever the
  // language of the desktop or of Wine (whose own browser titles itself "Select
  // Folder" in English).
  const QFileDialog::Options options = QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog;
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
  const QFileDialog::Options options = QFileDialog::DontUseNativeDialog;
  const QString chosen = QFileDialog::getOpenFileName(
      owner_, QString::fromStdString(title), QString::fromStdString(start),
      QStringLiteral("Storico ufficiale (*.txt *.zip);;Tutti i file (*)"), nullptr, options);
  return QDir::toNativeSeparators(chosen).toStdString();
}

}  // namespace trevanto
