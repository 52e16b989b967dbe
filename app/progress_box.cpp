#include "app/progress_box.h"

#include <algorithm>

namespace trevanto {

void ProgressBox::show_percent(int percent) {
  percent = std::clamp(percent, 0, 100);
  // A long import reports every record; the box is only redrawn when it changes.
  if (percent == shown_)
    return;
  shown_ = percent;
  caption_->setText(QString::number(percent) + QLatin1Char('%'));
  bar_->resize(percent * picture_->contentsRect().width() / 100, bar_->height());
  picture_->repaint();
}

void WindowProgress::show_current_progress(int percent) {
  current_.show_percent(percent);
  emit currentShown(percent);
}

void WindowProgress::show_total_progress(int percent) {
  total_.show_percent(percent);
  emit totalShown(percent);
}

}  // namespace trevanto
