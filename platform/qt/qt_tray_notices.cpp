/*
 * Shows a message from a notification-area icon and can keep an event loop running until the
 * message is clicked or a time runs out.
 */
#include "platform/qt/qt_tray_notices.h"

#include <QEventLoop>
#include <QTimer>

#include "archive/utf8_text.h"

namespace trevanto {

QtTrayNotices::QtTrayNotices(const QIcon& icon) : icon_(icon) {}

QtTrayNotices::~QtTrayNotices() {
  icon_.hide();
}

bool QtTrayNotices::show(const std::string& title, const std::string& text) {
  // Without a tray that takes messages, nothing is shown and false is returned.
  if (!QSystemTrayIcon::isSystemTrayAvailable() || !QSystemTrayIcon::supportsMessages())
    return false;
  icon_.setToolTip(QString::fromStdString(valid_utf8(title)));
  icon_.show();
  icon_.showMessage(QString::fromStdString(valid_utf8(title)),
                    QString::fromStdString(valid_utf8(text)), QSystemTrayIcon::Information);
  shown_ = true;
  return true;
}

void QtTrayNotices::wait_while_shown(int longest_ms) {
  if (!shown_)
    return;
  QEventLoop loop;
  // The timer or a click, whichever comes first, quits the loop.
  QTimer::singleShot(longest_ms, &loop, &QEventLoop::quit);
  QObject::connect(&icon_, &QSystemTrayIcon::messageClicked, &loop, &QEventLoop::quit);
  loop.exec();
  icon_.hide();
}

}  // namespace trevanto
