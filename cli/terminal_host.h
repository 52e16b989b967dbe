#pragma once

#include <ostream>

#include "platform/busy_pointer.h"
#include "platform/message_boxes.h"
#include "platform/progress_display.h"

namespace trevanto {

// The window's message boxes and progress bars, as lines on a terminal. Each message
// is printed as "[title] text"; the progress line is drawn (and redrawn in place)
// only when the output is a terminal, and erased before anything else is printed.
class TerminalHost : public MessageBoxes, public ProgressDisplay, public BusyPointer {
 public:
  TerminalHost(std::ostream& out, bool draw_progress) : out_(out), draw_progress_(draw_progress) {}

  void show_message(const std::string& text, const std::string& title, MessageIcon icon) override;
  void show_current_progress(int percent) override;
  void show_total_progress(int percent) override;
  void set_busy(bool) override {}

  // Erases the progress line, if one is drawn.
  void clear_progress();

 private:
  void redraw();

  std::ostream& out_;
  bool draw_progress_;
  bool progress_drawn_ = false;
  int current_ = 0;
  int total_ = 0;
};

}  // namespace trevanto
