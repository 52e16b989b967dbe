#pragma once

#include <cstdint>
#include <ostream>

#include "platform/busy_pointer.h"
#include "platform/message_boxes.h"
#include "platform/progress_display.h"

namespace trevanto {

// The window's message boxes and progress bars, as lines on a terminal. A result (an
// information message) goes to standard output as it is; a warning or an error goes to
// standard error after "trevanto-cli: ", without the window titles, which mean nothing
// here (the window's "IMPOSSIBILE AVVIARE IL PROGRAMMA" box, which only announces the
// next one, is left out). The progress line is drawn (and redrawn in place) only when
// the output is a terminal, and erased before anything else is printed.
class TerminalHost : public MessageBoxes, public ProgressDisplay, public BusyPointer {
 public:
  TerminalHost(std::ostream& out, std::ostream& err, bool draw_progress)
      : out_(out), err_(err), draw_progress_(draw_progress) {}

  void show_message(const std::string& text, const std::string& title, MessageIcon icon) override;
  void show_current_progress(int percent) override;
  void show_total_progress(int percent) override;
  void set_busy(bool) override {}

  // A download's progress: kilobytes received, and of how many when the server said.
  void show_transfer(std::uint64_t received, std::uint64_t total);

  // Erases the progress line, if one is drawn.
  void clear_progress();

 private:
  void redraw();

  std::ostream& out_;
  std::ostream& err_;
  bool draw_progress_;
  bool progress_drawn_ = false;
  int current_ = 0;
  int total_ = 0;
  std::uint64_t shown_kilobytes_ = UINT64_MAX;
};

}  // namespace trevanto
