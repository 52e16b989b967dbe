/*
 * Builds the modal dialog that shows draws recognised in pasted text. Each draw gets a group box
 * with an include tick, an editable date, where the date came from, a red note where needed, and
 * the numbers in a fixed-pitch font. The constructor adds one Row per draw through draw_box, so
 * rows_ and draws_ share indices. On Inserisci, insert_clicked reads every ticked row's date and
 * stops at the first unreadable one; otherwise it stores the confirmed draws, each with a running
 * percentage, and accepts. QtDrawConfirmation::confirm runs the dialog and returns those draws, or
 * nothing when it is cancelled.
 */
#include "app/recognised_draws_dialog.h"

#include <QRegularExpression>
#include <QRegularExpressionValidator>

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

#include "acquire/draw_days.h"
#include "acquire/reading_words.h"
#include "app/app_font.h"
#include "archive/record_format.h"

namespace trevanto {
namespace {

QString date_text(const DrawDate& date) {
  return QString::fromStdString(display_date(date));
}

// Lotto text puts one line per wheel: the wheel name padded to 11 characters, then its
// kNumbersPerWheel numbers. Number k of wheel w is at w × kNumbersPerWheel + k, so `numbers` must
// hold at least wheels × kNumbersPerWheel entries.
QString numbers_text(ImportKind kind, int wheels, const std::vector<std::string>& numbers) {
  QString text;
  if (kind == ImportKind::kLottoText) {
    for (int w = 0; w < wheels; ++w) {
      text += QString::fromLatin1(kWheelNames[static_cast<std::size_t>(w)].data(),
                                  static_cast<int>(kWheelNames[static_cast<std::size_t>(w)].size()))
                  .leftJustified(11);
      for (int k = 0; k < kNumbersPerWheel; ++k) {
        text += QString::fromStdString(numbers[static_cast<std::size_t>(w * kNumbersPerWheel + k)]);
        text += k + 1 < kNumbersPerWheel ? QStringLiteral(" ") : QString();
      }
      if (w + 1 < wheels)
        text += '\n';
    }
    return text;
  }
  // Every other kind takes the SuperEnalotto layout: the first kSuperEnalottoSix numbers, then
  // Jolly and SuperStar read from their own indices.
  for (int k = 0; k < kSuperEnalottoSix; ++k)
    text += QString::fromStdString(numbers[static_cast<std::size_t>(k)]) + ' ';
  return text + QStringLiteral("  Jolly %1   SuperStar %2")
                    .arg(QString::fromStdString(numbers[kJollyIndex]),
                         QString::fromStdString(numbers[kSuperIndex]));
}

// Where the user types a draw's date: only what can become a date can be typed
// ("32/13/2024" cannot).
QLineEdit* date_field(std::size_t i) {
  auto* date = new QLineEdit;
  date->setObjectName(QStringLiteral("date%1").arg(i + 1));
  date->setPlaceholderText(QStringLiteral("GG/MM/AAAA"));
  date->setMaxLength(10);
  // The pattern takes day 1–31 and month 1–12, with or without a leading zero, and years
  // 1930–2099. A date such as 31/02/2024 still matches it. The date is actually read only at
  // Inserisci, by typed_draw_date.
  date->setValidator(new QRegularExpressionValidator(
      QRegularExpression(QStringLiteral(
          "(0[1-9]|[12][0-9]|3[01]|[1-9])/(0[1-9]|1[0-2]|[1-9])/(19[3-9][0-9]|20[0-9][0-9])")),
      date));
  return date;
}

QString weekday_and_date(const DrawDate& date) {
  return QString::fromStdString(words::weekday_name(weekday_of(date)) + " " + display_date(date));
}

// Whether the date field starts filled in: only with a date the page gives for these
// numbers, never with a guess.
bool filled_in(const ProposedDraw& draw) {
  // A kGuess date never fills the field: the user must type it, and date_note shows it as a guess
  // instead.
  return draw.date && (draw.origin == DateOrigin::kStated || draw.origin == DateOrigin::kToCheck);
}

// Where a filled-in date comes from: "martedì 12/03/2024, da «Estrazione del …»".
QString date_source(const ProposedDraw& draw) {
  if (!filled_in(draw))
    return {};
  QString text = weekday_and_date(*draw.date);
  if (!draw.source.empty())
    text += QStringLiteral(", da ") + QString::fromStdString(draw.source);
  return text;
}

// What the user should know of a date: why it is to check, a guess and what it rests
// on, or why there is none; empty when the text states it.
QString date_note(const ProposedDraw& draw) {
  // The cases are tried in this order: to-check with a note, to-check without one, a guess with a
  // date, any other note, no date. A stated date with no note gives an empty text, and then no red
  // label is shown.
  if (draw.origin == DateOrigin::kToCheck && !draw.note.empty())
    return QStringLiteral("data da verificare: ") + QString::fromStdString(draw.note);
  if (draw.origin == DateOrigin::kToCheck)
    return QStringLiteral("data da verificare: il testo non la lega all'estrazione");
  if (draw.origin == DateOrigin::kGuess && draw.date) {
    QString text = QStringLiteral("ipotesi, da controllare prima di scriverla: ") +
                   weekday_and_date(*draw.date);
    if (!draw.source.empty())
      text += QStringLiteral(", da ") + QString::fromStdString(draw.source);
    if (!draw.note.empty())
      text += QStringLiteral(" (") + QString::fromStdString(draw.note) + QStringLiteral(")");
    return text;
  }
  if (!draw.note.empty())
    return QString::fromStdString(draw.note);
  if (!draw.date)
    return QStringLiteral("il testo non dice la data: scriverla");
  return {};
}

}  // namespace

RecognisedDrawsDialog::RecognisedDrawsDialog(ImportKind kind, int wheels,
                                             const std::vector<ProposedDraw>& draws,
                                             MessageBoxes& messages, QWidget* parent)
    : QDialog(parent), kind_(kind), draws_(draws), messages_(messages) {
  setObjectName("EstrazioniRiconosciute");
  setWindowTitle(QStringLiteral("Estrazioni riconosciute"));
  setModal(true);

  auto* intro = new QLabel(
      QStringLiteral("TREVANTO ha riconosciuto nel testo copiato %1, ma il testo non basta "
                     "a dire con sicurezza che cosa inserire. Controllate i numeri e le date "
                     "(soprattutto quelle segnate in rosso), scrivete la data dove manca "
                     "(GG/MM/AAAA) e premete «Inserisci». Togliete la spunta alle estrazioni "
                     "da non inserire.")
          .arg(draws.size() == 1 ? QStringLiteral("un'estrazione")
                                 : QStringLiteral("%1 estrazioni").arg(draws.size())));
  intro->setWordWrap(true);

  auto* list = new QWidget;
  auto* list_layout = new QVBoxLayout(list);
  bool focus_set = false;
  // draw_box appends this draw's row to rows_, so rows_.back() below is the row just built. Focus
  // goes to the first draw whose date is not stated.
  for (std::size_t i = 0; i < draws.size(); ++i) {
    list_layout->addWidget(draw_box(i, wheels));
    // The first date the user must look at gets the focus.
    if (!focus_set && draws[i].origin != DateOrigin::kStated) {
      rows_.back().date->setFocus();
      focus_set = true;
    }
  }
  list_layout->addStretch();

  auto* scroll = new QScrollArea;
  scroll->setWidget(list);
  scroll->setWidgetResizable(true);
  // Lotto boxes hold one line per wheel, so their list gets a taller minimum view than
  // SuperEnalotto's single line.
  scroll->setMinimumSize(420, kind == ImportKind::kLottoText ? 360 : 200);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(intro);
  layout->addWidget(scroll);
  layout->addWidget(buttons());
}

QGroupBox* RecognisedDrawsDialog::draw_box(std::size_t i, int wheels) {
  const ProposedDraw& draw = draws_[i];
  auto* box = new QGroupBox(QStringLiteral("Estrazione %1").arg(i + 1));
  auto* grid = new QGridLayout(box);
  // Each row pairs the tick with the date field and is pushed to rows_ last, which keeps rows_[i]
  // matched to draws_[i].
  Row row{new QCheckBox(QStringLiteral("Inserisci questa estrazione")), date_field(i)};
  row.include->setChecked(true);
  row.include->setObjectName(QStringLiteral("include%1").arg(i + 1));
  if (filled_in(draw))
    row.date->setText(date_text(*draw.date));
  auto* numbers = new QLabel(numbers_text(kind_, wheels, draw.numbers));
  numbers->setObjectName(QStringLiteral("numbers%1").arg(i + 1));
  numbers->setFont(fixed_pitch_font());
  numbers->setTextInteractionFlags(Qt::TextSelectableByMouse);
  grid->addWidget(row.include, 0, 0, 1, 2);
  grid->addWidget(new QLabel(QStringLiteral("Data:")), 1, 0);
  grid->addWidget(row.date, 1, 1);
  if (const QString source = date_source(draw); !source.isEmpty()) {
    auto* from = new QLabel(source);
    from->setObjectName(QStringLiteral("source%1").arg(i + 1));
    from->setWordWrap(true);
    grid->addWidget(from, 2, 1);
  }
  if (const QString note = date_note(draw); !note.isEmpty()) {
    auto* mark = new QLabel(note);
    mark->setObjectName(QStringLiteral("note%1").arg(i + 1));
    mark->setWordWrap(true);
    QPalette red = mark->palette();
    red.setColor(QPalette::WindowText, QColor(180, 0, 0));
    mark->setPalette(red);
    grid->addWidget(mark, 3, 1);
  }
  // Grid rows 2 and 3 stay empty when there is no source or note, so the numbers always sit in row
  // 4.
  grid->addWidget(numbers, 4, 0, 1, 2);
  rows_.push_back(row);
  return box;
}

QDialogButtonBox* RecognisedDrawsDialog::buttons() {
  auto* buttons = new QDialogButtonBox;
  auto* insert = buttons->addButton(QStringLiteral("Inserisci"), QDialogButtonBox::AcceptRole);
  auto* cancel = buttons->addButton(QStringLiteral("Annulla"), QDialogButtonBox::RejectRole);
  insert->setObjectName("Inserisci");
  cancel->setObjectName("Annulla");
  // Enter, on a date or anywhere in the dialog, means Inserisci.
  insert->setDefault(true);
  insert->setAutoDefault(true);
  connect(insert, &QPushButton::clicked, this, &RecognisedDrawsDialog::insert_clicked);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  return buttons;
}

void RecognisedDrawsDialog::insert_clicked() {
  std::vector<TextDraw> confirmed;
  // The ticked rows are counted first, so each confirmed draw can carry its share of the total.
  // With 3 ticked, the percentages are 33, 66 and 100, and the last is always 100. With none
  // ticked, the loop never divides, and the dialog accepts an empty list.
  const std::size_t ticked = static_cast<std::size_t>(std::count_if(
      rows_.begin(), rows_.end(), [](const Row& row) { return row.include->isChecked(); }));
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    if (!rows_[i].include->isChecked())
      continue;
    const auto date = typed_draw_date(rows_[i].date->text().toStdString(), kind_);
    // One unreadable date keeps the dialog open with that field focused, and none of the draws is
    // stored.
    if (!date) {
      messages_.show_message("Scrivere la data dell'estrazione " + std::to_string(i + 1) +
                                 " nella forma GG/MM/AAAA (per esempio 09/01/2024).",
                             "TREVANTO", MessageIcon::kExclamation);
      rows_[i].date->setFocus();
      return;
    }
    confirmed.push_back(TextDraw{*date, draws_[i].numbers,
                                 static_cast<int>((confirmed.size() + 1) * 100 / ticked)});
  }
  confirmed_ = std::move(confirmed);
  accept();
}

// owner_ is the parent set through set_owner. Annulla, or closing the dialog, gives nullopt rather
// than an empty list.
std::optional<std::vector<TextDraw>> QtDrawConfirmation::confirm(
    ImportKind kind, int wheels, const std::vector<ProposedDraw>& draws) {
  RecognisedDrawsDialog dialog(kind, wheels, draws, messages_, owner_);
  if (dialog.exec() != QDialog::Accepted)
    return std::nullopt;
  return dialog.confirmed();
}

}  // namespace trevanto

namespace trevanto {

// The user is asked whether the pasted numbers replace the archived draw; No is the default
// answer, and the reply is returned as given.
bool QtDrawConfirmation::replace_stored_draw(const std::string& conflict) {
  return messages_.ask(conflict +
                           "\r\n\r\nMettere i numeri del testo al posto di quelli "
                           "dell'archivio?",
                       "TREVANTO", DefaultAnswer::kNo);
}

}  // namespace trevanto
