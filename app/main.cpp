#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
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
#include "app/unattended_run.h"
#include "platform/qt/qt_clipboard.h"
#include "platform/qt/qt_folder_browser.h"
#include "platform/qt/qt_message_boxes.h"
#include "platform/qt/qt_process_control.h"

namespace {

// A folder of the program's own for "cau" and "config", under the user's data folder:
// ~/.local/share/trevanto, or %APPDATA%\TREVANTO on Windows.
std::filesystem::path own_settings_folder() {
#ifdef _WIN32
  const QString folder = qEnvironmentVariable("APPDATA") + QStringLiteral("/TREVANTO");
#else
  const QString folder =
      QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/trevanto";
#endif
  QDir().mkpath(folder);
  QDir::setCurrent(folder);
  return std::filesystem::path(QDir::toNativeSeparators(folder).toStdU16String());
}

// Installed by the Windows installer (its uninstaller beside the program), or in a
// folder the user cannot write to such as Program Files.
bool installed_on_windows() {
#ifdef _WIN32
  const QString folder = QCoreApplication::applicationDirPath();
  return QFile::exists(folder + QStringLiteral("/uninstall.exe")) ||
         !QFileInfo(folder).isWritable();
#else
  return false;
#endif
}

// The program keeps "cau" and "config" in the folder it is started in, as the other
// programs of the family expect. Started from the desktop menu (--desktop), or
// installed on Windows where it cannot write beside itself, it keeps them in a folder
// of its own instead.
std::filesystem::path working_folder(const QStringList& arguments) {
  if (arguments.contains(QStringLiteral("--desktop")) || installed_on_windows())
    return own_settings_folder();
  return std::filesystem::current_path();
}

// Qt's own Italian texts: inside the program on Windows, Debian's package elsewhere.
QString qt_translations_folder() {
  const QString inside = QStringLiteral(":/i18n");
  if (QFile::exists(inside + QStringLiteral("/qtbase_it.qm")))
    return inside;
  return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
}

}  // namespace

int main(int argc, char** argv) {
  if (trevanto::asks_for_unattended_run(argc, argv))
    return trevanto::run_unattended(argc, argv);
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
                      qt_translations_folder())) {
    QApplication::installTranslator(&qt_italian);
  }

  try {
    trevanto::QtMessageBoxes messages;
    trevanto::QtFolderBrowser folders;
    trevanto::QtClipboard clipboard;
    trevanto::QtProcessControl processes;
    trevanto::QtDrawConfirmation confirmation(messages);
    const auto schedule = trevanto::user_schedule();
    trevanto::FORM100 window(
        {messages, folders, clipboard, processes, &confirmation, schedule.get()},
        working_folder(application.arguments()));
    confirmation.set_owner(&window);
    messages.set_owner(&window);
    folders.set_owner(&window);
    window.Form_Load();
    return QApplication::exec();
  } catch (const std::exception& failure) {
    std::cerr << "trevanto: " << failure.what() << '\n';
    return 1;
  }
}
