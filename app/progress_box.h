#pragma once

#include <QLabel>
#include <QObject>
#include <QWidget>

#include "platform/progress_display.h"

namespace trevanto {

// One progress box: a white picture box holding a filled bar and a centred
// percentage caption over it.
class ProgressBox {
 public:
  ProgressBox(QWidget* picture, QWidget* bar, QLabel* caption)
      : picture_(picture), bar_(bar), caption_(caption) {}

  // Shows "p%" and fills p hundredths of the box's inner width; p = 100 fills it
  // exactly. The box is repainted at once, since an import does not return to the
  // event loop until it ends.
  void show_percent(int percent);

 private:
  QWidget* picture_;
  QWidget* bar_;
  QLabel* caption_;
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
