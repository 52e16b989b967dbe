/*
 * Builds every control of the main window on the given panel at fixed twips_rect positions and
 * gives each its objectName, so the rest of the program can find it by that name. Some controls
 * are handed to the objects that drive them: the two progress bars to ProgressBox and
 * WindowProgress, the eight check boxes to OptionBoxes, the author panel to OverdueNote. The
 * buttons and the F1 shortcut are connected to FORM100's slots. WindowProgress keeps references to
 * current_box_ and total_box_, so those two must live as long as it does. centre_on_screen places
 * the finished window in the middle of its screen.
 */
#include "app/form100.h"

// The window's controls: where each stands and how it looks. The measures are the
// original form's, in twips.

#include <QGroupBox>
#include <QGuiApplication>
#include <QProgressBar>
#include <QScreen>
#include <QShortcut>

#include "app/app_font.h"
#include "app/elided_label.h"
#include "app/painted_icons.h"
#include "app/twips.h"

namespace trevanto {
namespace {

// A bevelled panel; with a caption it shows it centred, like the window's title panels.
QLabel* make_panel(QWidget* parent, const char* name, QRect area, const QString& caption,
                   QFrame::Shadow shadow = QFrame::Raised) {
  // A QLabel stands in for the panel: its frame style draws the bevel, and it can carry a caption
  // with no extra widget.
  auto* panel = new QLabel(caption, parent);
  panel->setObjectName(name);
  panel->setGeometry(area);
  // Raised is used for the title panels and Sunken for the bevel around each progress bar.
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
  // Flat, with the border, margin and padding removed, puts the title at the very top of the area,
  // indented 8px, with no line drawn around the controls below it.
  frame->setFlat(true);
  frame->setStyleSheet(
      QStringLiteral("QGroupBox { border: none; margin-top: 0; padding-top: 0; }"
                     "QGroupBox::title { subcontrol-origin: padding; "
                     "subcontrol-position: top left; left: 8px; top: 0; }"));
  return frame;
}

QCheckBox* make_box(QWidget* parent, const char* name, QRect area, const QString& caption,
                    bool box_at_right = false) {
  auto* box = new QCheckBox(caption, parent);
  box->setObjectName(name);
  box->setGeometry(area);
  // RightToLeft puts the square to the right of its caption. The after-update launch boxes use
  // this so that their squares line up at the frame's right edge.
  if (box_at_right)
    box->setLayoutDirection(Qt::RightToLeft);
  return box;
}

QPushButton* make_button(QWidget* parent, const char* name, QRect area, const QString& caption,
                         const QIcon& icon) {
  auto* button = new QPushButton(icon, caption, parent);
  button->setObjectName(name);
  button->setGeometry(area);
  // Icons are 28 by 28 pixels, whatever the size of the image each icon function returns.
  button->setIconSize(QSize(28, 28));
  press_on_enter(button);
  return button;
}

// The progress bar in its sunken bevel: white, a blue bar, "p%" centred, no frame of
// its own (the bevel is its frame).
ProgressBox make_progress_box(QWidget* parent, const char* bevel_name, QRect bevel_area,
                              const char* bar_name, QRect bar_area, const QString& description) {
  // The bevel is created before the bar, so the bar, as the later sibling, is stacked above it and
  // shows inside it.
  make_panel(parent, bevel_name, bevel_area, QString(), QFrame::Sunken);
  auto* bar = new QProgressBar(parent);
  bar->setObjectName(bar_name);
  bar->setGeometry(bar_area);
  // The bar always works in percent, 0 to 100, and starts empty; "%p%" shows, for example, "37%".
  bar->setRange(0, 100);
  bar->setValue(0);
  bar->setFormat(QStringLiteral("%p%"));
  bar->setAlignment(Qt::AlignCenter);
  bar->setTextVisible(true);
  bar->setAccessibleName(description);
  bar->setStyleSheet(
      QStringLiteral("QProgressBar { background: white; border: none; color: black; }"
                     "QProgressBar::chunk { background: rgb(70, 130, 230); }"));
  // The bar is owned by its parent widget; the ProgressBox returned here only wraps it, and the
  // caller moves it into a unique_ptr.
  return ProgressBox(bar);
}

}  // namespace

void FORM100::create_panels(QWidget* panel) {
  // The title panel carries the version from the TREVANTO_VERSION macro, set when the program is
  // built.
  make_panel(panel, "Panel3D2", twips_rect(120, 120, 7215, 375),
             QStringLiteral("TREVANTO ESTRAZIONI 32  -  versione %1").arg(TREVANTO_VERSION));
  auto* author = make_panel(panel, "Panel3D3", twips_rect(120, 480, 7215, 495),
                            QStringLiteral("© 2026 TREVANTO Software"));
  auto* contact = make_panel(panel, "Panel3D6", twips_rect(120, 2400, 7215, 495),
                             QStringLiteral("Guida e assistenza: trevanto.chm"));
  // Only the author and contact panels get the larger font; the title panel keeps the window's
  // font.
  for (QLabel* large : {author, contact})
    large->setFont(window_font(16));
  overdue_ = new OverdueNote(author, services_.messages);
  // The guide is inside the program: a click on its panel, or F1, opens it.
  contact->setCursor(Qt::PointingHandCursor);
  contact->setToolTip(QStringLiteral("Apre la guida (F1)"));
  // Mouse events on the contact panel go through FORM100::eventFilter first, which recognises the
  // panel by comparing it with help_panel_.
  contact->installEventFilter(this);
  help_panel_ = contact;
  // The shortcut belongs to the whole window, so F1 opens the guide whichever control has focus.
  auto* f1 = new QShortcut(QKeySequence::HelpContents, this);
  connect(f1, &QShortcut::activated, this, &FORM100::show_help);
}

void FORM100::create_progress_boxes(QWidget* panel) {
  make_caption_frame(panel, "Frame3D1", twips_rect(360, 960, 6615, 495),
                     QStringLiteral("percentuale di elaborazione dati - attuale"));
  // Each bar is inset in its bevel by 45 twips on every side: 240 − 195 = 45 on the left, and
  // (6945 − 6855) / 2 = 45 on each side across the width, with the same margin in height.
  current_box_ = std::make_unique<ProgressBox>(make_progress_box(
      panel, "Panel3D4", twips_rect(195, 1275, 6945, 345), "Picture1",
      twips_rect(240, 1320, 6855, 255), QStringLiteral("percentuale di elaborazione - attuale")));
  make_caption_frame(panel, "Frame3D2", twips_rect(360, 1680, 6615, 495),
                     QStringLiteral("percentuale di elaborazione dati - totale"));
  total_box_ = std::make_unique<ProgressBox>(make_progress_box(
      panel, "Panel3D5", twips_rect(195, 1995, 6945, 345), "Picture5",
      twips_rect(240, 2040, 6855, 255), QStringLiteral("percentuale di elaborazione - totale")));
  // WindowProgress stores references to both boxes and is owned by the window through its parent,
  // so the boxes must be created first.
  progress_ = new WindowProgress(*current_box_, *total_box_, this);
}

void FORM100::create_folder_frame(QWidget* panel) {
  auto* frame = make_frame(panel, "SSFrame5", twips_rect(120, 3000, 7215, 735),
                           QStringLiteral("Cartella di aggiornamento dell'archivio estrazioni"));
  lab_direlab_ = new ElidedLabel(frame);
  lab_direlab_->setObjectName("lab_direlab");
  lab_direlab_->setGeometry(twips_rect(120, 360, 6495, 255));
  lab_direlab_->setFont(window_font(13));
  // The folder is written in red: the text colour is changed on a copy of the label's own palette,
  // so its other colours stay as they were.
  QPalette red = lab_direlab_->palette();
  red.setColor(QPalette::WindowText, QColor(255, 0, 0));
  lab_direlab_->setPalette(red);

  // No mnemonic: "&..." would be drawn as ",.." with the underlined first dot.
  auto* browse = new QPushButton(QStringLiteral("..."), frame);
  browse->setObjectName("CMD_DIRELAB");
  browse->setGeometry(twips_rect(6720, 240, 375, 375));
  press_on_enter(browse);
  // Only the browse button inside the folder frame leads to CMD_DIRELAB_Click; the label itself
  // only shows the folder.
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
  // Both clipboard buttons read text the user has already copied, and the tooltip tells them to
  // copy first.
  for (QPushButton* clipboard_button : {acqtel_, CLIPSUPER_}) {
    clipboard_button->setToolTip(
        QStringLiteral("Copiare il testo della pagina dei risultati, poi premere"));
  }
  connect(acq_, &QPushButton::clicked, this, &FORM100::acq_Click);
  connect(acqtel_, &QPushButton::clicked, this, &FORM100::acqtel_Click);
  connect(CLIPSUPER_, &QPushButton::clicked, this, &FORM100::CLIPSUPER_Click);
}

void FORM100::create_option_boxes(QWidget* panel) {
  // Value-initialising the struct starts every pointer field as null until its box is made.
  OptionBoxes::Boxes boxes{};
  boxes.AVVIA = make_box(panel, "AVVIA", twips_rect(120, 5640, 3255, 255),
                         QStringLiteral("AVVIA TREVANTO ridotto a icona"));
  boxes.autoacq =
      make_box(panel, "autoacq", twips_rect(120, 5880, 7095, 255),
               QStringLiteral("ALL'AVVIO DEL PROGRAMMA acquisisci automaticamente i files"));
  // The boxes created in this frame are placed relative to the frame, so their coordinates restart
  // near 120, 240.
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
  // OptionBoxes receives all eight boxes at once, so every field of `boxes` must be filled before
  // this line.
  options_ = new OptionBoxes(boxes, this);
}

void FORM100::centre_on_screen() {
  // A window that has not yet been placed on a screen falls back to the primary screen.
  const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
  // With no screen at all, the window is left where it is.
  if (!screen)
    return;
  // The whole window, title bar and borders included, is centred: move() places the
  // frame's corner, so the frame's size is what counts.
  const QRect area = screen->geometry();
  // Example: on a 1920×1080 screen at the origin, a 600×500 frame is moved to (660, 290).
  const QSize frame = frameGeometry().size();
  move(area.x() + (area.width() - frame.width()) / 2,
       area.y() + (area.height() - frame.height()) / 2);
}

}  // namespace trevanto
