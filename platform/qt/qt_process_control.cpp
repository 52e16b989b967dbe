/*
 * Starts a folder's program detached from this process and ends this program's event loop. The
 * program is the file name plus ".EXE" in the folder. A file that begins with "MZ" is a Windows
 * program: off Windows it goes to wine, found on the PATH. Every start uses the folder as its
 * working directory.
 */
#include "platform/qt/qt_process_control.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>
#include <fstream>

#include "archive/archive_error.h"
#include "platform/file_list.h"

namespace trevanto {
namespace {

// A file that cannot be opened, or that holds under two bytes, is not a Windows program and is
// started directly.
bool is_windows_program(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  char magic[2] = {};
  in.read(magic, 2);
  return in.gcount() == 2 && magic[0] == 'M' && magic[1] == 'Z';
}

}  // namespace

StartResult QtProcessControl::start_program(const std::filesystem::path& folder,
                                            const std::string& name) {
  FileList program(name + ".EXE");
  try {
    program.set_folder(folder);
  } catch (const ArchiveError&) {
    return {StartOutcome::kMissing, {}};
  }
  if (program.empty())
    return {StartOutcome::kMissing, {}};

  // Paths reach Qt as UTF-16, never through the Windows ANSI code page.
  const QString path = QString::fromStdU16String(program.first_path().u16string());
  const QString working = QString::fromStdU16String(folder.u16string());
  bool started = false;
  if (is_windows_program(program.first_path())) {
#ifdef _WIN32
    started = QProcess::startDetached(path, {}, working);
#else
    const QString wine = QStandardPaths::findExecutable(QStringLiteral("wine"));
    if (wine.isEmpty()) {
      std::string reason = "\"";
      reason += path_text(program.first_path());
      reason += "\" è un programma per Windows: per avviarlo serve wine, che non è installato.";
      return {StartOutcome::kFailed, reason};
    }
    // The program's path is wine's only argument.
    started = QProcess::startDetached(wine, {path}, working);
#endif
  } else {
    started = QProcess::startDetached(path, {}, working);
  }
  // startDetached gives false when the process could not be started; a reason is returned instead
  // of throwing.
  if (!started) {
    return {StartOutcome::kFailed,
            "Impossibile avviare \"" + path_text(program.first_path()) + "\"."};
  }
  return {StartOutcome::kStarted, {}};
}

void QtProcessControl::end_program() {
  // Asks the running event loop to return 0 from exec() rather than stopping the process here.
  QCoreApplication::exit(0);
}

}  // namespace trevanto
