#include "app/overdue_note.h"

#include <QEvent>
#include <optional>

#include "app/app_font.h"
#include "import/import_host.h"
#include "unattended/auto_decision.h"
#include "unattended/auto_run.h"

namespace trevanto {
namespace {

// One game's line on the panel: "Lotto: manca martedì 18/08". Every missing draw
// counts; past two they are counted rather than named.
std::string panel_line(const char* game, const std::vector<DrawDate>& days, Moment now) {
  std::string text = std::string(game) + ": ";
  if (days.size() == 1)
    text += "manca " + draw_day_text(days.front(), now);
  else if (days.size() == 2)
    text += "mancano " + draw_day_text(days.front(), now) + " e " + draw_day_text(days.back(), now);
  else
    text += "mancano " + std::to_string(days.size()) + " estrazioni, fino a " +
            draw_day_text(days.back(), now);
  return text;
}

// The largest size of the window's font, from `largest` down to `smallest`, at which
// the lines fit the panel, across and down; nothing when none does.
std::optional<QFont> fitting_font(const QLabel& panel, const QStringList& lines, int largest,
                                  int smallest) {
  const int width = panel.contentsRect().width() - 2 * panel.margin() - 4;
  const int height = panel.contentsRect().height() - 2 * panel.margin();
  for (int size = largest; size >= smallest; --size) {
    const QFont font = window_font(size);
    const QFontMetrics metrics(font);
    bool fits = metrics.lineSpacing() * static_cast<int>(lines.size()) <= height;
    for (const QString& line : lines)
      fits = fits && metrics.horizontalAdvance(line) <= width;
    if (fits)
      return font;
  }
  return std::nullopt;
}

}  // namespace

OverdueNote::OverdueNote(QLabel* panel, MessageBoxes& messages)
    : QObject(panel),
      panel_(panel),
      messages_(messages),
      caption_(panel->text()),
      caption_font_(panel->font()),
      caption_palette_(panel->palette()) {
  panel_->installEventFilter(this);
}

void OverdueNote::show_for(const std::filesystem::path& archive_folder, Moment now) {
  const MissingDraws missing = missing_draws(lotto_calendar_of(archive_folder),
                                             super_enalotto_calendar_of(archive_folder), now);
  reminders_ = overdue_reminders(missing, now);
  if (reminders_.empty()) {
    panel_->setText(caption_);
    panel_->setFont(caption_font_);
    panel_->setPalette(caption_palette_);
    panel_->setToolTip(QString());
    panel_->setCursor(Qt::ArrowCursor);
    return;
  }
  QStringList lines;
  QStringList with_hints;
  if (!missing.lotto.empty()) {
    lines << QString::fromStdString(panel_line("Lotto", missing.lotto, now));
    with_hints << lines.back() + " – scaricare lo storico (tasto destro) o premere LOTTO";
  }
  if (!missing.super_enalotto.empty()) {
    lines << QString::fromStdString(panel_line("SuperEnalotto", missing.super_enalotto, now));
    with_hints << lines.back() + " – copiare i risultati e premere SUPER ENALOTTO";
  }
  // The text is never cut: what to do is said when it fits at a readable size, else
  // only what is missing (the click and the tooltip give the rest), the font shrinking
  // until every line fits the panel.
  const int largest = lines.size() > 1 ? 10 : 11;
  if (const auto font = fitting_font(*panel_, with_hints, largest, 9)) {
    panel_->setText(with_hints.join('\n'));
    panel_->setFont(*font);
  } else {
    panel_->setText(lines.join('\n'));
    panel_->setFont(fitting_font(*panel_, lines, largest, 6).value_or(window_font(6)));
  }
  QPalette red = caption_palette_;
  red.setColor(QPalette::WindowText, QColor(200, 0, 0));
  panel_->setPalette(red);
  QString whole;
  for (const std::string& reminder : reminders_)
    whole += (whole.isEmpty() ? "" : "\n") + QString::fromStdString(reminder);
  panel_->setToolTip(whole);
  panel_->setCursor(Qt::PointingHandCursor);
}

bool OverdueNote::eventFilter(QObject* watched, QEvent* event) {
  if (watched == panel_ && event->type() == QEvent::MouseButtonRelease && !reminders_.empty()) {
    std::string whole;
    for (const std::string& reminder : reminders_)
      whole += (whole.empty() ? "" : "\r\n\r\n") + reminder;
    messages_.show_message(whole, kTitle, MessageIcon::kInformation);
    return true;
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace trevanto
