#include "platform/qt/qt_message_boxes.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>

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
  // Wide enough for its whole title: the window manager cuts a title the box is too
  // narrow for ("TREVANTO - R…IONE ERRORE"). Room for the icon and the title bar's
  // buttons is added.
  const int title_width = QFontMetrics(box.font()).horizontalAdvance(box.windowTitle()) + 140;
  if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
    grid->addItem(new QSpacerItem(title_width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                  grid->rowCount(), 0, 1, grid->columnCount());
  }
  box.exec();
}

bool QtMessageBoxes::ask(const std::string& text, const std::string& title,
                         DefaultAnswer default_answer) {
  QString shown = QString::fromStdString(text);
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  QMessageBox box(QMessageBox::Question, QString::fromStdString(title), shown,
                  QMessageBox::Yes | QMessageBox::No, owner_);
  box.setTextFormat(Qt::PlainText);
  box.button(QMessageBox::Yes)->setText(QStringLiteral("Sì"));
  box.button(QMessageBox::No)->setText(QStringLiteral("No"));
  box.setDefaultButton(default_answer == DefaultAnswer::kYes ? QMessageBox::Yes : QMessageBox::No);
  return box.exec() == QMessageBox::Yes;
}

}  // namespace trevanto
