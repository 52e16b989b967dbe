#pragma once

#include <QObject>
#include <QProgressBar>

#include "platform/progress_display.h"

namespace trevanto {

// One progress box: a real progress bar (screen readers can read it) drawn as the
// window always drew it, a white box with a blue bar and the percentage centred on it.
class ProgressBox {
 public:
  explicit ProgressBox(QProgressBar* bar) : bar_(bar) {}

  // Shows "p%" and fills p hundredths of the box; p = 100 fills it exactly. The box is
  // repainted at once, since an import does not return to the event loop until it ends.
  void show_percent(int percent);

 private:
  QProgressBar* bar_;
  int shown_ = -1;  // the percentage on display, -1 before the first
};

// The window's two bars as the imports see them.
class WindowProgress : public QObject, public ProgressDisplay {
  Q_OBJECT

 public:
  WindowProgress(ProgressBox current, ProgressBox total, QObject* parent = nullptr)
      : QObject(parent), current_(current), total_(total) {}

  void show_current_progress(int percent) override;
  void show_total_progress(int percent) override;

 signals:
  void currentShown(int percent);
  void totalShown(int percent);

 private:
  ProgressBox current_;
  ProgressBox total_;
};

}  // namespace trevanto
