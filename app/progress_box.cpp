#include "app/progress_box.h"

#include <algorithm>

namespace trevanto {

void ProgressBox::show_percent(int percent) {
  percent = std::clamp(percent, 0, 100);
  // A long import reports every record; the box is only redrawn when it changes.
  if (percent == shown_)
    return;
  shown_ = percent;
  bar_->setValue(percent);
  bar_->repaint();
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
