#pragma once

#include <QIcon>
#include <QSystemTrayIcon>

#include "platform/desktop_notices.h"

namespace trevanto {

// Notices as a message from the notification area, for the window program's
// unattended runs on Windows: the icon shows while the message does, then goes.
class QtTrayNotices : public DesktopNotices {
 public:
  explicit QtTrayNotices(const QIcon& icon);
  ~QtTrayNotices() override;

  bool show(const std::string& title, const std::string& text) override;

  // Keeps the program running while the message is on the screen (until it is
  // clicked or closed, at most `longest_ms`), then takes the icon away.
  void wait_while_shown(int longest_ms);

 private:
  QSystemTrayIcon icon_;
  bool shown_ = false;
};

}  // namespace trevanto
