/*
 * Reads the system clipboard's text as UTF-8, returning empty text when the application has no
 * clipboard.
 */
#include "platform/qt/qt_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace trevanto {

std::string QtClipboard::text() {
  const QClipboard* clipboard = QGuiApplication::clipboard();
  if (!clipboard)
    return {};
  return clipboard->text().toStdString();
}

}  // namespace trevanto
