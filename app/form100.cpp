#include "app/form100.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QUrl>
#include <QGroupBox>
#include <QProgressBar>
#include <QGuiApplication>
#include <QScreen>
#include <QShortcut>

#include "acquire/clipboard_import.h"
#include "acquire/delay_rebuild.h"
#include "acquire/folder_recovery.h"
#include "acquire/update_import.h"
#include "app/app_font.h"
#include "app/elided_label.h"
#include "app/help_dialog.h"
#include "app/painted_icons.h"
#include "app/twips.h"
#include "archive/archive_error.h"
#include "archive/delay_files.h"
#include "archive/durable_file.h"
#include "acquire/results_text.h"
#include "archive/folder_session.h"
#include "platform/settings_files.h"

namespace trevanto {
namespace {

constexpr const char* kWindowCaption = "TREVANTO ESTRAZIONI 32";
constexpr const char* kFolderBrowserTitle = "Selezionare la cartella contenente gli archivi";
constexpr int kTimer1Interval = 2500;
constexpr const char* kFirstStartText =
    "Benvenuto in TREVANTO ESTRAZIONI 32.\r\n\r\n"
    "Per cominciare, premere il pulsante \"...\" e scegliere la cartella che contiene gli "
    "archivi delle estrazioni (\"00\" o \"10\" per il Lotto, \"SE\" per il SuperEnalotto). "
    "Le impostazioni saranno salvate alla chiusura del programma.";

// A bevelled panel; with a caption it shows it centred, like the window's title panels.
QLabel* make_panel(QWidget* parent, const char* name, QRect area, const QString& caption,
                   QFrame::Shadow shadow = QFrame::Raised) {
  auto* panel = new QLabel(caption, parent);
  panel->setObjectName(name);
  panel->setGeometry(area);
  panel->setFrameStyle(QFrame::Panel | shadow);
  panel->setLineWidth(1);
  panel->setAlignment(Qt::AlignCenter);
  return panel;
}

// Enter presses the focused button, as Space does. In a window that is not a dialog
// there is no default button, so this never makes Enter press a button from elsewhere.
void press_on_enter(QPushButton* button) {
  button->setAutoDefault(true);
  button->setDefault(false);
}

QGroupBox* make_frame(QWidget* parent, const char* name, QRect area, const QString& caption) {
  auto* frame = new QGroupBox(caption, parent);
  frame->setObjectName(name);
  frame->setGeometry(area);
  return frame;
}

// A frame that only carries a caption above other controls (the progress boxes, the
// LOTTO and SUPER ENALOTTO buttons): its border would show as a stray line behind them.
QGroupBox* make_caption_frame(QWidget* parent, const char* name, QRect area,
                              const QString& caption) {
  QGroupBox* frame = make_frame(parent, name, area, caption);
  frame->setFlat(true);
  frame->setStyleSheet(QStringLiteral("QGroupBox { border: none; margin-top: 0; padding-top: 0; }"
                                      "QGroupBox::title { subcontrol-origin: padding; "
                                      "subcontrol-position: top left; left: 8px; top: 0; }"));
  return frame;
}

QCheckBox* make_box(QWidget* parent, const char* name, QRect area, const QString& caption,
                    bool box_at_right = false) {
  auto* box = new QCheckBox(caption, parent);
  box->setObjectName(name);
  box->setGeometry(area);
  if (box_at_right)
    box->setLayoutDirection(Qt::RightToLeft);
  return box;
}

QPushButton* make_button(QWidget* parent, const char* name, QRect area, const QString& caption,
                         const QIcon& icon) {
  auto* button = new QPushButton(icon, caption, parent);
  button->setObjectName(name);
  button->setGeometry(area);
  button->setIconSize(QSize(28, 28));
  press_on_enter(button);
  return button;
}

// The progress bar in its sunken bevel: white, a blue bar, "p%" centred, no frame of
// its own (the bevel is its frame).
ProgressBox make_progress_box(QWidget* parent, const char* bevel_name, QRect bevel_area,
                              const char* bar_name, QRect bar_area, const QString& description) {
  make_panel(parent, bevel_name, bevel_area, QString(), QFrame::Sunken);
  auto* bar = new QProgressBar(parent);
  bar->setObjectName(bar_name);
  bar->setGeometry(bar_area);
  bar->setRange(0, 100);
  bar->setValue(0);
  bar->setFormat(QStringLiteral("%p%"));
  bar->setAlignment(Qt::AlignCenter);
  bar->setTextVisible(true);
  bar->setAccessibleName(description);
  bar->setStyleSheet(QStringLiteral(
      "QProgressBar { background: white; border: none; color: black; }"
      "QProgressBar::chunk { background: rgb(70, 130, 230); }"));
  return ProgressBox(bar);
}

// A results text read from a dropped file, handed to the imports as the clipboard.
class FileText : public Clipboard {
 public:
  explicit FileText(std::string text) : text_(std::move(text)) {}
  std::string text() override { return text_; }

 private:
  std::string text_;
};

}  // namespace

FORM100::FORM100(AppServices services, std::filesystem::path working_folder, QWidget* parent)
    : QWidget(parent), services_(services), working_folder_(std::move(working_folder)) {
  setObjectName("FORM100");
  setWindowTitle(kWindowCaption);
  setWindowIcon(window_icon());
  setFont(window_font());
  setFixedSize(px(7455), px(7695));
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                 Qt::MSWindowsFixedSizeDialogHint);

  auto* panel = new QFrame(this);
  panel->setObjectName("Panel3D1");
  panel->setGeometry(rect());
  create_panels(panel);
  create_progress_boxes(panel);
  create_folder_frame(panel);
  create_buttons(panel);
  create_option_boxes(panel);

  Timer1_ = new QTimer(this);
  Timer1_->setObjectName("Timer1");
  Timer1_->setInterval(kTimer1Interval);
  connect(Timer1_, &QTimer::timeout, this, &FORM100::Timer1_Timer);

  pointer_.set_window(this);
  finish_ = std::make_unique<AfterUpdateActions>(*options_, working_folder_, services_.messages,
                                                 *progress_, pointer_, services_.processes);
  tools_ = std::make_unique<ArchiveTools>(state_, services_.messages, services_.folders);
  setAcceptDrops(true);
}

void FORM100::create_panels(QWidget* panel) {
  make_panel(panel, "Panel3D2", twips_rect(120, 120, 7215, 375),
             QStringLiteral("TREVANTO ESTRAZIONI 32  -  versione %1").arg(TREVANTO_VERSION));
  auto* author = make_panel(panel, "Panel3D3", twips_rect(120, 480, 7215, 495),
                            QStringLiteral("© 2026 TREVANTO Software"));
  auto* contact = make_panel(panel, "Panel3D6", twips_rect(120, 2400, 7215, 495),
                             QStringLiteral("Guida e assistenza: trevanto.chm"));
  for (QLabel* large : {author, contact})
    large->setFont(window_font(16));
  // The guide is inside the program: a click on its panel, or F1, opens it.
  contact->setCursor(Qt::PointingHandCursor);
  contact->setToolTip(QStringLiteral("Apre la guida (F1)"));
  contact->installEventFilter(this);
  help_panel_ = contact;
  auto* f1 = new QShortcut(QKeySequence::HelpContents, this);
  connect(f1, &QShortcut::activated, this, &FORM100::show_help);
}

void FORM100::create_progress_boxes(QWidget* panel) {
  make_caption_frame(panel, "Frame3D1", twips_rect(360, 960, 6615, 495),
             QStringLiteral("percentuale di elaborazione dati - attuale"));
  current_box_ = std::make_unique<ProgressBox>(make_progress_box(
      panel, "Panel3D4", twips_rect(195, 1275, 6945, 345), "Picture1",
      twips_rect(240, 1320, 6855, 255), QStringLiteral("percentuale di elaborazione - attuale")));
  make_caption_frame(panel, "Frame3D2", twips_rect(360, 1680, 6615, 495),
             QStringLiteral("percentuale di elaborazione dati - totale"));
  total_box_ = std::make_unique<ProgressBox>(make_progress_box(
      panel, "Panel3D5", twips_rect(195, 1995, 6945, 345), "Picture5",
      twips_rect(240, 2040, 6855, 255), QStringLiteral("percentuale di elaborazione - totale")));
  progress_ = new WindowProgress(*current_box_, *total_box_, this);
}

void FORM100::create_folder_frame(QWidget* panel) {
  auto* frame = make_frame(panel, "SSFrame5", twips_rect(120, 3000, 7215, 735),
                           QStringLiteral("Cartella di aggiornamento dell'archivio estrazioni"));
  lab_direlab_ = new ElidedLabel(frame);
  lab_direlab_->setObjectName("lab_direlab");
  lab_direlab_->setGeometry(twips_rect(120, 360, 6495, 255));
  lab_direlab_->setFont(window_font(13));
  QPalette red = lab_direlab_->palette();
  red.setColor(QPalette::WindowText, QColor(255, 0, 0));
  lab_direlab_->setPalette(red);

  // No mnemonic: "&..." would be drawn as ",.." with the underlined first dot.
  auto* browse = new QPushButton(QStringLiteral("..."), frame);
  browse->setObjectName("CMD_DIRELAB");
  browse->setGeometry(twips_rect(6720, 240, 375, 375));
  press_on_enter(browse);
  connect(browse, &QPushButton::clicked, this, &FORM100::CMD_DIRELAB_Click);
}

void FORM100::create_buttons(QWidget* panel) {
  acq_ = make_button(panel, "acq", twips_rect(120, 3840, 7215, 615),
                     QStringLiteral("ACQUISISCI ESTRAZIONI DAI FILES DI AGGIORNAMENTO"),
                     update_files_icon());
  make_caption_frame(panel, "Frame3D4", twips_rect(240, 4560, 6975, 495),
             QStringLiteral("Acquisisci estrazione dai dati presenti in memoria"));
  acqtel_ = make_button(panel, "acqtel", twips_rect(120, 4920, 3615, 615), QStringLiteral("LOTTO"),
                        lotto_icon());
  CLIPSUPER_ = make_button(panel, "CLIPSUPER", twips_rect(3720, 4920, 3615, 615),
                           QStringLiteral("SUPER ENALOTTO"), super_enalotto_icon());
  for (QPushButton* clipboard_button : {acqtel_, CLIPSUPER_}) {
    clipboard_button->setToolTip(
        QStringLiteral("Copiare il testo della pagina dei risultati, poi premere"));
  }
  connect(acq_, &QPushButton::clicked, this, &FORM100::acq_Click);
  connect(acqtel_, &QPushButton::clicked, this, &FORM100::acqtel_Click);
  connect(CLIPSUPER_, &QPushButton::clicked, this, &FORM100::CLIPSUPER_Click);
}

void FORM100::create_option_boxes(QWidget* panel) {
  OptionBoxes::Boxes boxes{};
  boxes.AVVIA = make_box(panel, "AVVIA", twips_rect(120, 5640, 3255, 255),
                         QStringLiteral("AVVIA TREVANTO ridotto a icona"));
  boxes.autoacq =
      make_box(panel, "autoacq", twips_rect(120, 5880, 7095, 255),
               QStringLiteral("ALL'AVVIO DEL PROGRAMMA acquisisci automaticamente i files"));
  auto* after = make_frame(panel, "Frame3D3", twips_rect(120, 6240, 7215, 1335),
                           QStringLiteral("Dopo l'aggiornamento dell'archivio"));
  boxes.chkchiudi = make_box(after, "chkchiudi", twips_rect(120, 240, 2295, 255),
                             QStringLiteral("CHIUDI TREVANTO"));
  boxes.ELIMINA = make_box(after, "ELIMINA", twips_rect(120, 480, 2535, 255),
                           QStringLiteral("ELIMINA i files obsoleti"));
  boxes.AVVIAQZ = make_box(after, "AVVIAQZ", twips_rect(2760, 240, 4335, 255),
                           QStringLiteral("avvia automaticamente QUARZENTO PRO"), true);
  boxes.AVVIAF = make_box(after, "AVVIAF", twips_rect(3240, 480, 3855, 255),
                          QStringLiteral("avvia automaticamente KORVANTE"), true);
  boxes.AVVIADUNA = make_box(after, "AVVIADUNA", twips_rect(3480, 720, 3615, 255),
                             QStringLiteral("avvia automaticamente DUNA!"), true);
  boxes.AVVIAFLN = make_box(after, "AVVIAFLN", twips_rect(2760, 960, 4335, 255),
                            QStringLiteral("avvia automaticamente SVOLTARIA"), true);
  options_ = new OptionBoxes(boxes, this);
}

void FORM100::centre_on_screen() {
  const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
  if (!screen)
    return;
  // The whole window, title bar and borders included, is centred: move() places the
  // frame's corner, so the frame's size is what counts.
  const QRect area = screen->geometry();
  const QSize frame = frameGeometry().size();
  move(area.x() + (area.width() - frame.width()) / 2,
       area.y() + (area.height() - frame.height()) / 2);
}

void FORM100::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The frame's size is known only once the window is on the screen: centre again
  // then, once, unless the user has already moved it.
  if (!centred_with_frame_) {
    centred_with_frame_ = true;
    if (!(windowState() & Qt::WindowMinimized))
      centre_on_screen();
  }
}

void FORM100::Form_Load() {
  centre_on_screen();

  // The settings must both be readable; otherwise the window opens as designed and
  // the files are written anew when it closes.
  CauSettings cau;
  ConfigSettings config;
  try {
    cau = read_cau(working_folder_ / kCauFileName);
    config = read_config(working_folder_ / kConfigFileName);
  } catch (const std::exception& failure) {
    if (first_start()) {
      services_.messages.show_message(kFirstStartText, kTitle, MessageIcon::kInformation);
    } else {
      show_archive_failure(services_.messages, describe_failure(failure));
    }
    enable_acquisition_buttons();
    pointer_.set_busy(false);
    return;
  }

  state_.prog_avvio = config.companion_token;
  if (const auto companion = companion_of_token(state_.prog_avvio)) {
    options_->box_of(*companion)->setChecked(true);
  }

  const bool stored = config.archive_folder && !config.archive_folder->empty();
  if (stored) {
    // Kept as written: a relative folder stays relative for the companion programs
    // that read "config", and resolved against the working folder only to be used.
    state_.folder_setting = *config.archive_folder;
    const std::filesystem::path folder = working_folder_ / path_from_text(*config.archive_folder);
    if (!show_archive_folder(folder)) {
      show_archive_folder(working_folder_);
      services_.messages.show_message(
          "La cartella degli archivi \"" + path_text(folder) +
              "\" non è disponibile (un disco scollegato o una cartella di rete?).\r\n\r\n"
              "Per ora si usa la cartella di lavoro \"" +
              path_text(working_folder_) +
              "\". La cartella memorizzata resta nelle impostazioni finché non se ne sceglie "
              "un'altra con il pulsante \"...\".",
          kTitle, MessageIcon::kExclamation);
    }
  } else {
    show_archive_folder(working_folder_);
  }

  const auto& boxes = options_->boxes();
  boxes.ELIMINA->setChecked(cau.elimina);
  boxes.AVVIA->setChecked(cau.avvia);
  setWindowState(cau.avvia ? Qt::WindowMinimized : Qt::WindowNoState);
  boxes.autoacq->setChecked(cau.autoacq);
  boxes.chkchiudi->setChecked(cau.chkchiudi);
  finish_interrupted_import();
  tools_->offer_repair_if_damaged();
  if (boxes.autoacq->isChecked())
    Timer1_->start();

  enable_acquisition_buttons();
  pointer_.set_busy(false);
}

void FORM100::finish_interrupted_import() {
  if (state_.archive_folder.empty())
    return;
  // Nothing left behind: the folder is not even locked (it may be read-only).
  std::error_code error;
  if (!std::filesystem::exists(state_.archive_folder / kJournalFileName, error) &&
      !delay_files_marked_stale(state_.archive_folder))
    return;
  try {
    // No waiting: an import running elsewhere will do this itself.
    FolderSession session(state_.archive_folder, std::chrono::milliseconds(0));
    announce_recovery(services_.messages, session);
    if (delay_files_marked_stale(state_.archive_folder))
      aggiorna_ritardi(state_, services_.messages);
  } catch (const FolderBusyError&) {
  } catch (const std::exception& failure) {
    show_archive_failure(services_.messages, describe_failure(failure));
  }
}

bool FORM100::show_archive_folder(const std::filesystem::path& folder) {
  try {
    state_.lists.point_at(folder);
  } catch (const std::exception&) {
    return false;
  }
  state_.archive_folder = folder;
  lab_direlab_->setText(QString::fromStdU16String(folder.u16string()));
  lab_direlab_->setToolTip(lab_direlab_->text());
  return true;
}

void FORM100::enable_acquisition_buttons() {
  // A button is enabled only when the archive it writes is there.
  const HiddenFileLists& lists = state_.lists;
  const bool lotto = !lists.dieci.empty() || !lists.flnaz.empty();
  const bool super_enalotto = !lists.super.empty();
  acqtel_->setEnabled(lotto);
  CLIPSUPER_->setEnabled(super_enalotto);
  acq_->setEnabled(lotto || super_enalotto);
}

bool FORM100::first_start() const {
  std::error_code error;
  return !std::filesystem::exists(working_folder_ / kCauFileName, error) &&
         !std::filesystem::exists(working_folder_ / kConfigFileName, error);
}

ImportHost FORM100::import_host() {
  return ImportHost{services_.messages, *progress_, pointer_, *finish_, services_.confirmation};
}

void FORM100::acq_Click() {
  ImportHost host = import_host();
  trevanto::acq_Click(state_, host);
}

void FORM100::acqtel_Click() {
  ImportHost host = import_host();
  trevanto::acqtel_Click(state_, host, services_.clipboard);
}

void FORM100::CLIPSUPER_Click() {
  ImportHost host = import_host();
  trevanto::CLIPSUPER_Click(state_, host, services_.clipboard);
}

void FORM100::CMD_DIRELAB_Click() {
  const std::string chosen = services_.folders.scegli_cartella(
      kFolderBrowserTitle, state_.archive_folder.empty() ? path_text(working_folder_)
                                                         : path_text(state_.archive_folder));
  // Cancelling the browser keeps the folder, its lists and the buttons as they were.
  if (chosen.empty())
    return;
  if (!show_archive_folder(path_from_text(chosen))) {
    services_.messages.show_message("Impossibile leggere la cartella \"" + chosen +
                                        "\": la cartella degli archivi resta quella di prima.",
                                    kTitle, MessageIcon::kExclamation);
    return;
  }
  state_.folder_setting = chosen;
  enable_acquisition_buttons();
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
}

void FORM100::import_official_history() {
  ImportHost host = import_host();
  tools_->import_official_history(host);
}

void FORM100::open_dropped_file(const std::filesystem::path& file) {
  if (state_.archive_folder.empty()) {
    services_.messages.show_message(
        "Scegliere prima la cartella degli archivi con il pulsante \"...\".", kTitle,
        MessageIcon::kExclamation);
    return;
  }
  std::string extension = path_text(file.extension());
  for (char& c : extension)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (extension == ".qze") {
    // Into the archive folder, where the import looks; never over another file.
    std::filesystem::path target = state_.archive_folder / file.filename();
    std::error_code error;
    if (!std::filesystem::equivalent(file, target, error)) {
      for (int n = 2; std::filesystem::exists(target, error); ++n) {
        target = state_.archive_folder /
                 path_from_text(path_text(file.stem()) + "-" + std::to_string(n) + ".qze");
      }
      std::filesystem::copy_file(file, target, error);
      if (error) {
        show_archive_failure(services_.messages, "Impossibile copiare \"" + path_text(file) +
                                                     "\" nella cartella degli archivi: " +
                                                     system_reason(error));
        return;
      }
    }
    acq_Click();
    return;
  }
  if (looks_like_official_history(file)) {
    ImportHost host = import_host();
    tools_->import_official_history(host, file);
    return;
  }
  std::string text;
  try {
    text = read_small_file(file, kLargestResultsText + 1);
  } catch (const std::exception& failure) {
    show_archive_failure(services_.messages, describe_failure(failure));
    return;
  }
  std::string upper = text.substr(0, 1 << 16);
  for (char& c : upper)
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const bool super_enalotto = upper.find("SUPERENALOTTO") != std::string::npos ||
                              upper.find("JOLLY") != std::string::npos;
  FileText dropped(std::move(text));
  ImportHost host = import_host();
  if (super_enalotto)
    trevanto::CLIPSUPER_Click(state_, host, dropped);
  else
    trevanto::acqtel_Click(state_, host, dropped);
}

void FORM100::contextMenuEvent(QContextMenuEvent* event) {
  QMenu menu(this);
  menu.addAction(QStringLiteral("Verifica archivi…"), this, &FORM100::verify_archives);
  menu.addAction(QStringLiteral("Importa storico ufficiale…"), this,
                 &FORM100::import_official_history);
  menu.exec(event->globalPos());
}

void FORM100::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData()->hasUrls())
    event->acceptProposedAction();
}

void FORM100::dropEvent(QDropEvent* event) {
  for (const QUrl& url : event->mimeData()->urls()) {
    if (url.isLocalFile())
      open_dropped_file(std::filesystem::path(url.toLocalFile().toStdU16String()));
  }
  event->acceptProposedAction();
}

void FORM100::show_help() {
  if (!help_)
    help_ = new HelpDialog(this);
  help_->show();
  help_->raise();
  help_->activateWindow();
}

bool FORM100::eventFilter(QObject* watched, QEvent* event) {
  if (watched == help_panel_ && event->type() == QEvent::MouseButtonRelease) {
    show_help();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void FORM100::closeEvent(QCloseEvent* event) {
  Form_Unload();
  event->accept();
}

}  // namespace trevanto
