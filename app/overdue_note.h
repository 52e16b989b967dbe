#pragma once

#include <QLabel>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/message_boxes.h"
#include "unattended/rome_time.h"

namespace trevanto {

// The draws overdue for the window's archive folder, said without a box that would
// hold up the automatic import at start: the author's panel shows them in red, one
// line per game with what to do, and a click on it gives the whole text. With nothing
// overdue the panel shows its caption again.
class OverdueNote : public QObject {
 public:
  OverdueNote(QLabel* panel, MessageBoxes& messages);

  // Looks at the folder's archives again: after the window loads and after every import.
  void show_for(const std::filesystem::path& archive_folder, Moment now);

  // What the panel says in full; empty when nothing is overdue.
  const std::vector<std::string>& reminders() const { return reminders_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QLabel* panel_;
  MessageBoxes& messages_;
  QString caption_;
  QFont caption_font_;
  QPalette caption_palette_;
  std::vector<std::string> reminders_;
};

}  // namespace trevanto
