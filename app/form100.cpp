/*
 * Builds the fixed-size main window and drives it: loading settings at start, choosing the archive
 * folder, the three import buttons, the right-click tools, dropped files and saving settings on
 * close. The constructor lays out the controls, then creates the timer and the helpers that the
 * imports share. Form_Load reads both settings files, applies them and shows the window. It then
 * runs the start-up steps, and finish_loading ends every path through it. Each import builds an
 * ImportHost from the services, the window's progress bar and its pointer, then refreshes the
 * overdue draws.
 */
#include "app/form100.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QProgressBar>
#include <QScreen>
#include <QShortcut>
#include <QStandardPaths>
#include <QUrl>

#include "acquire/results_text.h"
#include "app/app_font.h"
#include "app/elided_label.h"
#include "app/help_dialog.h"
#include "app/history_download_run.h"
#include "app/painted_icons.h"
#include "app/twips.h"
#include "archive/archive_error.h"
#include "archive/delay_files.h"
#include "archive/durable_file.h"
#include "archive/folder_session.h"
#include "import/clipboard_import.h"
#include "import/delay_rebuild.h"
#include "import/dropped_file.h"
#include "import/folder_recovery.h"
#include "import/history_import.h"
#include "import/update_import.h"
#include "platform/settings_files.h"
#include "platform/user_folders.h"
#include "unattended/auto_run.h"
#include "unattended/auto_schedule.h"

namespace trevanto {
namespace {

constexpr const char* kWindowCaption = "TREVANTO ESTRAZIONI 32";
constexpr const char* kFolderBrowserTitle = "Selezionare la cartella contenente gli archivi";
// Milliseconds from the start of loading to the automatic import when autoacq is ticked.
constexpr int kTimer1Interval = 2500;
constexpr const char* kFirstStartText =
    "Benvenuto in TREVANTO ESTRAZIONI 32.\r\n\r\n"
    "Per cominciare, premere il pulsante \"...\" e scegliere la cartella che contiene gli "
    "archivi delle estrazioni (\"00\" o \"10\" per il Lotto, \"SE\" per il SuperEnalotto). "
    "Le impostazioni saranno salvate alla chiusura del programma.\r\n\r\n"
    "Per completare l'archivio del Lotto con tutte le estrazioni dal 1939, fare clic con il "
    "tasto destro sulla finestra e scegliere \"Scarica lo storico ufficiale del Lotto\".";

// Shared by the download and by dropped files, which both need a chosen folder.
constexpr const char* kChooseFolderFirst =
    "Scegliere prima la cartella degli archivi con il pulsante \"...\".";

// The user's Documents folder on Windows, the home folder elsewhere.
std::filesystem::path user_documents_folder() {
#ifdef _WIN32
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
#else
  const QString folder = QDir::homePath();
#endif
  // Native separators, passed through UTF-16 so that non-ASCII folder names survive.
  return std::filesystem::path(QDir::toNativeSeparators(folder).toStdU16String());
}

}  // namespace

FORM100::FORM100(AppServices services, std::filesystem::path working_folder, QWidget* parent)
    : QWidget(parent), services_(services), working_folder_(std::move(working_folder)) {
  setObjectName("FORM100");
  setWindowTitle(kWindowCaption);
  setWindowIcon(window_icon());
  setFont(window_font());
  // The window cannot be resized; everything inside is placed at fixed positions.
  setFixedSize(px(7455), px(7695));
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                 Qt::MSWindowsFixedSizeDialogHint);

  // One frame fills the window and parents the controls; finish_ below dereferences options_ and
  // progress_, so the create_ steps must come first.
  auto* panel = new QFrame(this);
  panel->setObjectName("Panel3D1");
  panel->setGeometry(rect());
  create_panels(panel);
  create_progress_boxes(panel);
  create_folder_frame(panel);
  create_buttons(panel);
  create_option_boxes(panel);

  // Parented to the window, which deletes it.
  Timer1_ = new QTimer(this);
  Timer1_->setObjectName("Timer1");
  Timer1_->setInterval(kTimer1Interval);
  connect(Timer1_, &QTimer::timeout, this, &FORM100::Timer1_Timer);

  // The pointer learns its window before finish_ takes it by reference.
  pointer_.set_window(this);
  finish_ = std::make_unique<AfterUpdateActions>(*options_, working_folder_, services_.messages,
                                                 *progress_, pointer_, services_.processes);
  tools_ = std::make_unique<ArchiveTools>(state_, services_.messages, services_.folders);
  // The callback is asked for the address only when the schedule is switched on.
  auto_update_ = new AutoUpdateItems(
      services_, state_, [this] { return history_address(std::nullopt, working_folder_); }, this);
  setAcceptDrops(true);
}

void FORM100::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The frame's size is known only once the window is on the screen: centre again
  // then, once, unless the user has already moved it.
  if (!centred_with_frame_) {
    // Set before centring, so later shows, such as restoring from minimised, leave the position
    // alone.
    centred_with_frame_ = true;
    if (!(windowState() & Qt::WindowMinimized))
      centre_on_screen();
  }
}

void FORM100::Form_Load() {
  // Centred now on the client size; showEvent centres once more when the frame is known.
  centre_on_screen();
  // The settings must both be readable; otherwise the window opens as designed and
  // the files are written anew when it closes.
  std::optional<CauSettings> cau;
  ConfigSettings config;
  std::string unreadable;
  // unreadable stays empty when both reads succeed; with cau reset, first_start decides which
  // message follows.
  try {
    cau = read_cau(working_folder_ / kCauFileName);
    config = read_config(working_folder_ / kConfigFileName);
  } catch (const std::exception& failure) {
    cau.reset();
    unreadable = describe_failure(failure);
  }
  // Applied only with readable settings; the result is the stored folder that could not be used.
  const std::optional<std::filesystem::path> unavailable =
      cau ? apply_settings(*cau, config) : std::nullopt;
  // The window first: every box below is then one of its own, with its taskbar
  // button, instead of a lone box that one click elsewhere hides.
  show_at_start();
  // Without readable settings the interrupted import, the repair offer and the timer are all
  // skipped.
  if (!cau) {
    if (first_start())
      services_.messages.show_message(kFirstStartText, kTitle, MessageIcon::kInformation);
    else
      show_archive_failure(services_.messages, unreadable);
    finish_loading();
    return;
  }
  if (unavailable) {
    services_.messages.show_message(
        "La cartella degli archivi \"" + path_text(*unavailable) +
            "\" non è disponibile (un disco scollegato o una cartella di rete?).\r\n\r\n"
            "Per ora si usa la cartella di lavoro \"" +
            path_text(working_folder_) +
            "\". La cartella memorizzata resta nelle impostazioni finché non se ne sceglie "
            "un'altra con il pulsante \"...\".",
        kTitle, MessageIcon::kExclamation);
  }
  // Run before the damage check and before the timer's automatic import.
  trevanto::finish_interrupted_import(state_, services_.messages);
  tools_->offer_repair_if_damaged();
  // Only the timer starts here; the import runs at its first tick.
  if (options_->boxes().autoacq->isChecked())
    Timer1_->start();
  finish_loading();
}

std::optional<std::filesystem::path> FORM100::apply_settings(const CauSettings& cau,
                                                             const ConfigSettings& config) {
  // The token is kept as read, and its box is ticked only when it names a known companion.
  state_.prog_avvio = config.companion_token;
  if (const auto companion = companion_of_token(state_.prog_avvio))
    options_->box_of(*companion)->setChecked(true);
  const auto& boxes = options_->boxes();
  boxes.ELIMINA->setChecked(cau.elimina);
  boxes.AVVIA->setChecked(cau.avvia);
  // AVVIA makes the window start minimised; show_at_start follows this state.
  setWindowState(cau.avvia ? Qt::WindowMinimized : Qt::WindowNoState);
  boxes.autoacq->setChecked(cau.autoacq);
  boxes.chkchiudi->setChecked(cau.chkchiudi);

  // No folder in config, or an empty one: the working folder is used and nothing is reported.
  if (!config.archive_folder || config.archive_folder->empty()) {
    show_archive_folder(working_folder_);
    return std::nullopt;
  }
  // Kept as written: a relative folder stays relative for the companion programs that
  // read "config", and resolved against the working folder only to be used.
  state_.folder_setting = *config.archive_folder;
  const std::filesystem::path folder = working_folder_ / path_from_text(*config.archive_folder);
  // A stored folder that cannot be listed falls back to the working folder and is returned for the
  // message, while folder_setting keeps it for the next save.
  if (show_archive_folder(folder))
    return std::nullopt;
  show_archive_folder(working_folder_);
  return folder;
}

void FORM100::show_at_start() {
  if (windowState() & Qt::WindowMinimized)
    showMinimized();
  else
    show();
}

// Every path of Form_Load ends here; the pointer leaves busy last.
void FORM100::finish_loading() {
  enable_acquisition_buttons();
  auto_update_->renew_if_moved();
  show_overdue_draws();
  pointer_.set_busy(false);
}

void FORM100::show_overdue_draws() {
  overdue_->show_for(state_.archive_folder, services_.now());
}

bool FORM100::show_archive_folder(const std::filesystem::path& folder) {
  try {
    // When point_at throws, archive_folder and the label keep their previous values.
    state_.lists.point_at(folder);
  } catch (const std::exception&) {
    return false;
  }
  state_.archive_folder = folder;
  // As the system writes folders: backslashes on Windows.
  lab_direlab_->setText(QDir::toNativeSeparators(QString::fromStdU16String(folder.u16string())));
  // The tooltip carries the whole path that ElidedLabel may shorten.
  lab_direlab_->setToolTip(lab_direlab_->text());
  return true;
}

void FORM100::enable_acquisition_buttons() {
  // A button is enabled only when the archive it writes is there.
  const HiddenFileLists& lists = state_.lists;
  // The Lotto needs either the dieci or the flnaz archive; acq_ serves either game.
  const bool lotto = !lists.dieci.empty() || !lists.flnaz.empty();
  const bool super_enalotto = !lists.super.empty();
  acqtel_->setEnabled(lotto);
  CLIPSUPER_->setEnabled(super_enalotto);
  acq_->setEnabled(lotto || super_enalotto);
}

bool FORM100::first_start() const {
  // The error_code form never throws, and an unreadable check counts as no file: both absent is a
  // first start, while one present means the settings were unreadable.
  std::error_code error;
  return !std::filesystem::exists(working_folder_ / kCauFileName, error) &&
         !std::filesystem::exists(working_folder_ / kConfigFileName, error);
}

ImportHost FORM100::import_host() {
  return ImportHost{services_.messages, *progress_, pointer_, *finish_, services_.confirmation};
}

void FORM100::acq_Click() {
  // Each click builds a fresh ImportHost over the window's shared helpers.
  ImportHost host = import_host();
  trevanto::acq_Click(state_, host);
  // Refreshed after every import, since new draws change which ones are overdue.
  show_overdue_draws();
}

void FORM100::acqtel_Click() {
  ImportHost host = import_host();
  trevanto::acqtel_Click(state_, host, services_.clipboard);
  show_overdue_draws();
}

void FORM100::CLIPSUPER_Click() {
  ImportHost host = import_host();
  trevanto::CLIPSUPER_Click(state_, host, services_.clipboard);
  show_overdue_draws();
}

void FORM100::CMD_DIRELAB_Click() {
  // With no archive folder chosen yet the browser starts in the user's own documents,
  // not in the working folder (the program's hidden settings folder once installed).
  const std::string chosen = services_.folders.scegli_cartella(
      kFolderBrowserTitle, state_.folder_setting.empty() ? path_text(user_documents_folder())
                                                         : path_text(state_.archive_folder));
  // Cancelling the browser keeps the folder, its lists and the buttons as they were.
  if (chosen.empty())
    return;
  // Kept so that auto_update_ knows which folder a schedule may move from.
  const std::filesystem::path before = state_.archive_folder;
  if (!show_archive_folder(path_from_text(chosen))) {
    services_.messages.show_message("Impossibile leggere la cartella \"" + chosen +
                                        "\": la cartella degli archivi resta quella di prima.",
                                    kTitle, MessageIcon::kExclamation);
    return;
  }
  // Stored as the browser gave it, for the config written at close.
  state_.folder_setting = chosen;
  enable_acquisition_buttons();
  auto_update_->folder_changed(before);
  show_overdue_draws();
}

void FORM100::Timer1_Timer() {
  // Stopped before the import, so a tick that comes while one of its messages is open
  // finds nothing left to do: one automatic import per start.
  Timer1_->stop();
  acq_Click();
}

void FORM100::Form_Unload() {
  const auto& boxes = options_->boxes();
  std::vector<std::string> tokens;
  // The ticked companions are saved to config by token.
  for (Companion companion : options_->ticked_companions()) {
    tokens.push_back(companion_token(companion));
  }
  try {
    write_settings_file(working_folder_ / kCauFileName,
                        format_cau({boxes.ELIMINA->isChecked(), boxes.AVVIA->isChecked(),
                                    boxes.autoacq->isChecked(), boxes.chkchiudi->isChecked()}));
    write_settings_file(working_folder_ / kConfigFileName,
                        format_config(tokens, state_.folder_setting_text()));
  } catch (const ArchiveError& failure) {
    services_.messages.show_message(
        std::string("Impossibile salvare le impostazioni.\r\n\r\n") + failure.what(), kTitle,
        MessageIcon::kExclamation);
  }
}

void FORM100::verify_archives() {
  tools_->verify_archives();
  enable_acquisition_buttons();
  show_overdue_draws();
}

void FORM100::import_official_history() {
  ImportHost host = import_host();
  tools_->import_official_history(host);
  show_overdue_draws();
}

void FORM100::download_official_history() {
  if (state_.archive_folder.empty()) {
    services_.messages.show_message(kChooseFolderFirst, kTitle, MessageIcon::kExclamation);
    return;
  }
  // Read again, since the folder's contents may have changed since it was chosen.
  state_.lists.refresh();
  if (state_.lists.flnaz.empty() && state_.lists.dieci.empty()) {
    services_.messages.show_message(no_lotto_archive(state_.archive_folder) + ".", kTitle,
                                    MessageIcon::kExclamation);
    return;
  }
  std::optional<std::string> address;
  try {
    // With no address read, the download keeps its own default, and !address tells the failure
    // message so.
    address = read_history_address(working_folder_ / kHistoryAddressFileName);
  } catch (const std::exception& failure) {
    show_archive_failure(services_.messages, describe_failure(failure));
    return;
  }
  HistoryDownload download;
  if (address)
    download.address = *address;
  download.cache_folder = user_cache_folder();
  // The user asked for it: a wait the server asked of the unattended runs is only said.
  std::string note = wait_asked_text(user_state_folder(), state_.archive_folder, services_.now());
  if (!note.empty())
    note[0] = 'I';
  ImportHost host = import_host();
  // Whatever the outcome, the result goes to the import, which reports cancelling and failure
  // itself.
  FetchedHistory fetched = fetch_with_progress(this, *progress_, std::move(download));
  tools_->import_downloaded_history(host, std::move(fetched), !address, note);
  show_overdue_draws();
}

void FORM100::choose_history_address() {
  // Only a newly chosen address is passed on to the schedule.
  if (const auto address =
          ask_history_address(this, services_.messages, working_folder_ / kHistoryAddressFileName))
    auto_update_->use_address(*address);
}

void FORM100::open_dropped_file(const std::filesystem::path& file) {
  if (state_.archive_folder.empty()) {
    services_.messages.show_message(kChooseFolderFirst, kTitle, MessageIcon::kExclamation);
    return;
  }
  ImportHost host = import_host();
  try {
    // The file's content decides what happens: an update file is copied in and imported as by the
    // button, an official history goes to the history import, and other text is read as a copied
    // page.
    DroppedFile dropped = examine_dropped_file(file);
    if (dropped.kind == DroppedKind::kUpdateFile) {
      copy_update_file_into(file, state_.archive_folder);
      acq_Click();
    } else if (dropped.kind == DroppedKind::kOfficialHistory) {
      tools_->import_official_history(host, file);
    } else {
      // The dropped text takes the clipboard's place, so the same two copy imports read it.
      TextSource page(std::move(dropped.text));
      if (dropped.kind == DroppedKind::kSuperEnalottoText)
        trevanto::CLIPSUPER_Click(state_, host, page);
      else
        trevanto::acqtel_Click(state_, host, page);
    }
  } catch (const std::exception& failure) {
    // A failure is shown for this file only; dropEvent goes on to the next one.
    show_archive_failure(services_.messages, describe_failure(failure));
  }
  show_overdue_draws();
}

void FORM100::contextMenuEvent(QContextMenuEvent* event) {
  QMenu menu(this);
  // Built anew at each right-click, so the automatic update items show the schedule's current
  // state.
  menu.addAction(QStringLiteral("Verifica archivi…"), this, &FORM100::verify_archives);
  menu.addAction(QStringLiteral("Importa storico ufficiale…"), this,
                 &FORM100::import_official_history);
  menu.addAction(QStringLiteral("Scarica lo storico ufficiale del Lotto"), this,
                 &FORM100::download_official_history);
  menu.addAction(QStringLiteral("Indirizzo dello storico…"), this,
                 &FORM100::choose_history_address);
  auto_update_->add_to(menu);
  menu.exec(event->globalPos());
}

void FORM100::dragEnterEvent(QDragEnterEvent* event) {
  // Any drag carrying URLs is accepted; ones that are not local files are skipped at the drop.
  if (event->mimeData()->hasUrls())
    event->acceptProposedAction();
}

void FORM100::dropEvent(QDropEvent* event) {
  // Dropped files are opened one after another, each with its own messages.
  for (const QUrl& url : event->mimeData()->urls()) {
    if (url.isLocalFile())
      open_dropped_file(std::filesystem::path(url.toLocalFile().toStdU16String()));
  }
  event->acceptProposedAction();
}

void FORM100::show_help() {
  // Created on first use as a child of the window; later clicks bring the same dialog forward.
  if (!help_)
    help_ = new HelpDialog(this);
  help_->show();
  help_->raise();
  help_->activateWindow();
}

bool FORM100::eventFilter(QObject* watched, QEvent* event) {
  // A release on help_panel_ opens the help and is consumed; every other event goes on as usual.
  if (watched == help_panel_ && event->type() == QEvent::MouseButtonRelease) {
    show_help();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void FORM100::closeEvent(QCloseEvent* event) {
  // The settings are written on every close, and the close is never refused.
  Form_Unload();
  event->accept();
}

}  // namespace trevanto
