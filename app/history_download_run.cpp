/*
 * Runs the official-history download on a worker thread while a nested event loop keeps the window
 * alive, and lets the user choose and store the address to download from. The thread and the
 * window share one SharedDownload through a shared_ptr. The thread writes the byte counts and, at
 * the end, the result and `done`; a 100 ms timer in the window reads them to update the dialog and
 * the window's bars. Cancelling raises `stop` and lets the thread go on alone.
 */
#include "app/history_download_run.h"

#include <QEventLoop>
#include <QInputDialog>
#include <QLineEdit>
#include <QLocale>
#include <QProgressDialog>
#include <QScreen>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>

#include "archive/archive_error.h"
#include "archive/durable_file.h"
#include "import/import_host.h"
#include "platform/download_shared.h"
#include "platform/settings_files.h"

namespace trevanto {
namespace {

// What the download thread and the window share; it lives as long as either needs it.
struct SharedDownload {
  // The download sees this flag through download.stop; the window sets it only when it stops
  // waiting.
  std::atomic<bool> stop = false;
  std::atomic<bool> done = false;
  // Written by the progress callback on the worker thread and read by the window's timer, hence
  // atomic.
  std::atomic<std::uint64_t> received = 0;
  std::atomic<std::uint64_t> total = 0;
  FetchedHistory result;  // read by the window only once `done` is set
};

QString kilobytes(std::uint64_t bytes) {
  return QLocale(QLocale::Italian).toString(static_cast<qulonglong>(bytes / 1024)) +
         QStringLiteral(" KB");
}

QString downloading_from(const QString& server) {
  return QStringLiteral("Scaricamento dello storico ufficiale da %1…").arg(server);
}

void set_up(QProgressDialog& dialog, const QString& server) {
  dialog.setObjectName(QStringLiteral("download_progress"));
  dialog.setWindowTitle(QString::fromUtf8(kTitle));
  dialog.setLabelText(downloading_from(server));
  dialog.setCancelButtonText(QStringLiteral("Annulla"));
  dialog.setWindowModality(Qt::WindowModal);
  // With these two flags off, reaching 100% neither hides nor resets the dialog before the loop
  // has finished, so wasCanceled() still holds its answer.
  dialog.setAutoClose(false);
  dialog.setAutoReset(false);
  dialog.setMinimumDuration(0);
  dialog.setMinimumWidth(380);
  // A range of 0 to 0 shows a busy bar until show_transfer learns a total.
  dialog.setRange(0, 0);
}

// The bytes received so far, in the dialog and the window's two bars.
void show_transfer(QProgressDialog& dialog, ProgressDisplay& bars, const QString& server,
                   std::uint64_t received, std::uint64_t total) {
  QString label = downloading_from(server) + QStringLiteral("\n") + kilobytes(received);
  if (total > 0) {
    // The percentage is capped at 100. Example: 512000 of 1024000 bytes gives 50 and the label
    // "500 di 1.000 KB".
    const int percent = static_cast<int>(std::min<std::uint64_t>(100, received * 100 / total));
    label += QStringLiteral(" di ") + kilobytes(total);
    dialog.setRange(0, 100);
    dialog.setValue(percent);
    bars.show_current_progress(percent);
    bars.show_total_progress(percent);
  }
  dialog.setLabelText(label);
}

// The address field wide enough for the whole address (the operator's, or a longer
// one kept), as far as the screen allows beside the dialog's own margins.
void show_whole_address(QInputDialog& dialog) {
  constexpr int kDialogMargins = 48;
  auto* field = dialog.findChild<QLineEdit*>();
  if (!field)
    return;
  // The field is sized for the longer of the operator's address and the current value, plus four
  // "M" widths of slack.
  const QString shown = dialog.textValue().size() > QString(kOfficialHistoryAddress).size()
                            ? dialog.textValue()
                            : QString(kOfficialHistoryAddress);
  int wide = field->fontMetrics().horizontalAdvance(shown + QStringLiteral("MMMM"));
  if (const QScreen* screen = dialog.screen())
    wide = std::min(wide, screen->availableGeometry().width() - kDialogMargins);
  field->setMinimumWidth(wide);
}

}  // namespace

FetchedHistory fetch_with_progress(QWidget* parent, ProgressDisplay& bars,
                                   HistoryDownload download) {
  // The thread keeps its own copy of this pointer, so the shared state outlives this function even
  // when the thread is left running.
  const auto shared = std::make_shared<SharedDownload>();
  download.stop = &shared->stop;
  download.progress = [shared](std::uint64_t received, std::uint64_t total) {
    shared->received = received;
    shared->total = total;
    return true;
  };
  const QString server = QString::fromStdString(server_of(download.address));
  // The download is moved into the thread; the window keeps only the server name, for the labels.
  std::thread worker([shared, download = std::move(download)] {
    FetchedHistory result = fetch_official_history(download);
    shared->result = std::move(result);
    shared->done = true;
  });

  QProgressDialog dialog(parent);
  set_up(dialog, server);
  dialog.show();

  QEventLoop loop;
  QTimer poll;
  poll.setInterval(100);
  // The timer is the only thing that ends the loop on success; a cancel ends it through the
  // dialog's canceled signal.
  QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
    show_transfer(dialog, bars, server, shared->received, shared->total);
    if (shared->done)
      loop.quit();
  });
  QObject::connect(&dialog, &QProgressDialog::canceled, &loop, &QEventLoop::quit);
  poll.start();
  loop.exec();
  poll.stop();
  // The bars are cleared whatever the outcome.
  bars.show_current_progress(0);
  bars.show_total_progress(0);

  // Only a thread that has set `done` is joined, so this function never blocks on a slow server.
  if (dialog.wasCanceled() || !shared->done) {
    shared->stop = true;
    // A server that sends nothing can hold the thread until its timeout: the window
    // does not wait for it.
    worker.detach();
    FetchedHistory cancelled;
    cancelled.outcome = FetchedHistory::Outcome::kCancelled;
    return cancelled;
  }
  // After the join, the result is moved out of the shared state, which the thread no longer
  // touches.
  worker.join();
  return std::move(shared->result);
}

std::optional<std::string> ask_history_address(QWidget* parent, MessageBoxes& messages,
                                               const std::filesystem::path& setting_file) {
  std::string current = kOfficialHistoryAddress;
  try {
    // A missing setting leaves the operator's address as the current one.
    current = read_history_address(setting_file).value_or(current);
  } catch (const std::exception&) {
    // An unreadable setting is simply written anew.
  }
  QInputDialog dialog(parent);
  dialog.setObjectName(QStringLiteral("history_address"));
  dialog.setWindowTitle(QString::fromUtf8(kTitle));
  dialog.setInputMode(QInputDialog::TextInput);
  dialog.setLabelText(
      QStringLiteral("Indirizzo da cui scaricare lo storico ufficiale del Lotto\n(vuoto: quello "
                     "del gestore):"));
  dialog.setTextValue(QString::fromStdString(current));
  show_whole_address(dialog);
  // Closing or cancelling the dialog changes nothing.
  if (dialog.exec() != QDialog::Accepted)
    return std::nullopt;
  const QString typed = dialog.textValue().trimmed();
  std::string address = typed.toStdString();
  // An empty answer is allowed: it stands for the operator's address.
  if (!address.empty() && !is_download_address(address)) {
    messages.show_message(unusable_address(address) + ".", kTitle, MessageIcon::kExclamation);
    return std::nullopt;
  }
  if (address.empty())
    address = kOfficialHistoryAddress;
  try {
    // The operator's address is kept by having no setting file; any other address is written with
    // a CRLF ending.
    if (address == kOfficialHistoryAddress)
      remove_file(setting_file);
    else
      write_settings_file(setting_file, address + "\r\n");
  } catch (const std::exception& failure) {
    show_archive_failure(messages, describe_failure(failure));
    return std::nullopt;
  }
  // Example: the current address is the operator's and the field is cleared; the file is removed
  // and nothing is returned, since nothing changed.
  if (address == current)
    return std::nullopt;
  return address;
}

}  // namespace trevanto
