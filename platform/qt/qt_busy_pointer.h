/*
 * Keeps a window pointer that may be null or set later; set_busy puts the wait cursor on it and
 * never deletes it.
 */
#pragma once

#include <QWidget>

#include "platform/busy_pointer.h"

namespace trevanto {

// The hourglass over one window.
class QtBusyPointer : public BusyPointer {
 public:
  explicit QtBusyPointer(QWidget* window = nullptr) : window_(window) {}
  void set_window(QWidget* window) { window_ = window; }

  void set_busy(bool busy) override;

 private:
  QWidget* window_;
};

}  // namespace trevanto
