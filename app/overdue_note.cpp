#include "app/overdue_note.h"

#include <QEvent>

#include "app/app_font.h"
#include "unattended/auto_decision.h"
#include "unattended/auto_run.h"
#include "import/import_host.h"

namespace trevanto {
namespace {

// One game's line on the panel: "Lotto: manca martedì 18/08 – scaricare lo storico
// (tasto destro) o premere LOTTO". The panel holds two short lines, so several dates
// are counted rather than named.
QString panel_line(const char* game, const std::vector<DrawDate>& days, const char* what_to_do) {
  std::string text = std::string(game) + ": ";
  if (days.size() == 1)
    text += "manca " + draw_day_text(days.front());
  else if (days.size() == 2)
    text += "mancano " + draw_day_text(days.front()) + " e " + draw_day_text(days.back());
  else
    text += "mancano " + std::to_string(days.size()) + " estrazioni, fino a " +
            draw_day_text(days.back());
  return QString::fromStdString(text + " – " + what_to_do);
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
  const DrawCalendar lotto = lotto_calendar_of(archive_folder);
  const DrawCalendar super_enalotto = super_enalotto_calendar_of(archive_folder);
  reminders_ = overdue_reminders(lotto, super_enalotto, now);
  if (reminders_.empty()) {
    panel_->setText(caption_);
    panel_->setFont(caption_font_);
    panel_->setPalette(caption_palette_);
    panel_->setToolTip(QString());
    panel_->setCursor(Qt::ArrowCursor);
    return;
  }
  QStringList lines;
  if (const auto days = overdue_draws(lotto, now); !days.empty())
    lines << panel_line("Lotto", days, "scaricare lo storico (tasto destro) o premere LOTTO");
  if (const auto days = overdue_draws(super_enalotto, now); !days.empty())
    lines << panel_line("SuperEnalotto", days, "copiare i risultati e premere SUPER ENALOTTO");
  panel_->setText(lines.join('\n'));
  // Two lines fit the panel at the window's own size; the text is never cut, only
  // made a little smaller when it must.
  QFont font = window_font(lines.size() > 1 ? 10 : 11);
  panel_->setFont(font);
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
      whole += (whole.empty() ? "" : "\r\n\r\n") + reminder + ".";
    messages_.show_message(whole, kTitle, MessageIcon::kInformation);
    return true;
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace trevanto
