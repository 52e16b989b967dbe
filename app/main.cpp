#include <QApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QStandardPaths>
#include <QStringList>
#include <QStyleFactory>
#include <QTranslator>
#include <exception>
#include <filesystem>
#include <iostream>

#include "app/app_font.h"
#include "app/form100.h"
#include "app/recognised_draws_dialog.h"
#include "platform/qt/qt_clipboard.h"
#include "platform/qt/qt_folder_browser.h"
#include "platform/qt/qt_message_boxes.h"
#include "platform/qt/qt_process_control.h"

namespace {

// The program keeps "cau" and "config" in the folder it is started in. Started from the
// desktop menu (--desktop) that would be the home folder: it gets a folder of its own
// under the user's data folder instead.
std::filesystem::path working_folder(const QStringList& arguments) {
  if (!arguments.contains(QStringLiteral("--desktop")))
    return std::filesystem::current_path();
  const QString folder =
      QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/trevanto";
  QDir().mkpath(folder);
  QDir::setCurrent(folder);
  return std::filesystem::path(folder.toStdU16String());
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("TREVANTO ESTRAZIONI"));
  QApplication::setApplicationVersion(QStringLiteral(TREVANTO_VERSION));
  // Fusion draws bevelled panels, group frames and buttons the same on every desktop.
  if (QStyle* style = QStyleFactory::create(QStringLiteral("Fusion"))) {
    QApplication::setStyle(style);
  }
  // One font for the window and its message boxes and dialogs.
  QApplication::setFont(trevanto::window_font());
  // The program speaks Italian: so do Qt's own dialogs and buttons, whatever the
  // desktop's language.
  QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
  QTranslator qt_italian;
  if (qt_italian.load(QLocale(QLocale::Italian), QStringLiteral("qtbase"), QStringLiteral("_"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QApplication::installTranslator(&qt_italian);
  }

  try {
    trevanto::QtMessageBoxes messages;
    trevanto::QtFolderBrowser folders;
    trevanto::QtClipboard clipboard;
    trevanto::QtProcessControl processes;
    trevanto::QtDrawConfirmation confirmation(messages);
    trevanto::FORM100 window({messages, folders, clipboard, processes, &confirmation},
                             working_folder(application.arguments()));
    confirmation.set_owner(&window);
    messages.set_owner(&window);
    folders.set_owner(&window);
    window.Form_Load();
    if (window.windowState() & Qt::WindowMinimized) {
      window.showMinimized();
    } else {
      window.show();
    }
    return QApplication::exec();
  } catch (const std::exception& failure) {
    std::cerr << "trevanto: " << failure.what() << '\n';
    return 1;
  }
}
