/*
 * Shows the wait cursor over the window while busy and removes it afterwards; with no window set,
 * it does nothing.
 */
#include "platform/qt/qt_busy_pointer.h"

namespace trevanto {

void QtBusyPointer::set_busy(bool busy) {
  if (!window_)
    return;
  if (busy) {
    window_->setCursor(Qt::WaitCursor);
  } else {
    window_->unsetCursor();
  }
}

}  // namespace trevanto
