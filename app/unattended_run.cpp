#include "app/unattended_run.h"

#include <QApplication>
#include <QCoreApplication>
#include <QStringList>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>

#include "archive/archive_error.h"
#include "platform/user_folders.h"
#include "unattended/auto_notices.h"
#include "unattended/auto_run.h"
#include "unattended/auto_schedule.h"

#ifdef _WIN32
#include "app/painted_icons.h"
#include "platform/qt/qt_tray_notices.h"
#endif

namespace trevanto {
namespace {

// How long a message stays in the notification area unless it is clicked.
constexpr int kNoticeShownMs = 30000;

struct UnattendedOptions {
  std::filesystem::path folder;
  std::optional<std::string> url;
  bool super_enalotto = true;
  std::optional<std::string> schedule;  // --pianificazione: the schedule's id
};

// The switches after "--auto"; nothing when one is unknown or lacks its value.
std::optional<UnattendedOptions> parse(const QStringList& arguments) {
  UnattendedOptions options;
  options.folder = std::filesystem::current_path();
  for (qsizetype i = 1; i < arguments.size(); ++i) {
    const QString& argument = arguments[i];
    const bool has_value = i + 1 < arguments.size();
    if (argument == QStringLiteral("--auto")) {
      continue;
    } else if (argument == QStringLiteral("--folder") && has_value) {
      options.folder = std::filesystem::path(arguments[++i].toStdU16String());
    } else if (argument == QStringLiteral("--url") && has_value) {
      options.url = arguments[++i].toStdString();
    } else if (argument == QStringLiteral("--senza-superenalotto")) {
      options.super_enalotto = false;
    } else if (argument == QStringLiteral("--pianificazione") && has_value) {
      options.schedule = arguments[++i].toStdString();
    } else {
      return std::nullopt;
    }
  }
  return options;
}

}  // namespace

bool asks_for_unattended_run(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--auto") == 0)
      return true;
  }
  return false;
}

int run_unattended(int argc, char** argv) {
  // Windows shows its notices through the notification area, which needs the GUI;
  // elsewhere the run needs no display at all.
#ifdef _WIN32
  QApplication application(argc, argv);
#else
  QCoreApplication application(argc, argv);
#endif
  const Moment now = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
  const auto options = parse(QCoreApplication::arguments());
  if (!options) {
    append_auto_log(
        user_state_folder(), std::filesystem::current_path(), now,
        {"argomenti non validi: " + QCoreApplication::arguments().join(' ').toStdString() +
         " (trevanto --auto [--folder CARTELLA] [--url INDIRIZZO] [--senza-superenalotto])"});
    return 2;
  }
  AutoRequest request{options->folder,
                      history_address(options->url, std::filesystem::current_path()),
                      user_cache_folder(),
                      user_state_folder(),
                      now,
                      Reminders{options->super_enalotto}};
  if (options->schedule) {
    const auto kept = kept_schedule_of_id(request.state_folder, *options->schedule);
    if (!kept) {
      append_auto_log(request.state_folder, std::filesystem::current_path(), now,
                      {"nessuna pianificazione " + *options->schedule});
      return 1;
    }
    request.archive_folder = kept->archive_folder;
    request.address = kept->address;
    request.reminders.super_enalotto = kept->super_enalotto;
  }
  try {
    const AutoOutcome outcome = run_auto(request);
#ifdef _WIN32
    // The notification area cuts a message at 255 characters: the notice says what
    // matters first, and sends to the log for the rest.
    QtTrayNotices tray(window_icon());
    give_auto_notices(request, outcome, tray, nullptr, kTrayLimit);
    tray.wait_while_shown(kNoticeShownMs);
#else
    give_auto_notices(request, outcome, *session_notices(), &std::cout);
#endif
    return exit_status_of(outcome.end);
  } catch (const std::exception& failure) {
    append_auto_log(request.state_folder, request.archive_folder, now, {describe_failure(failure)});
    return 1;
  }
}

}  // namespace trevanto
