#include "platform/qt/qt_message_boxes.h"

#include <QMessageBox>

namespace trevanto {

void QtMessageBoxes::show_message(const std::string& text, const std::string& title,
                                  MessageIcon icon) {
  // Texts carry CR LF line breaks; Qt breaks lines at LF.
  QString shown = QString::fromStdString(text);
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  QMessageBox box(
      icon == MessageIcon::kInformation ? QMessageBox::Information : QMessageBox::Warning,
      QString::fromStdString(title), shown, QMessageBox::Ok, owner_);
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

}  // namespace trevanto
