#pragma once

#include <memory>
#include <string>

namespace trevanto {

// A notice on the user's desktop, for what an unattended run has to say.
class DesktopNotices {
 public:
  virtual ~DesktopNotices() = default;
  // False when the desktop has no one to show it (no session bus, no notification
  // service): the caller then only logs it. Never throws.
  virtual bool show(const std::string& title, const std::string& text) = 0;
};

// On Linux the freedesktop notification service on the session bus, through the
// system's libdbus, loaded when a notice is given. On Windows nothing: the window
// program gives its notices in the notification area itself.
std::unique_ptr<DesktopNotices> session_notices();

}  // namespace trevanto
