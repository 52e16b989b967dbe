/*
 * Draws the label's text shortened in the middle to its contents' width, using the label's own
 * alignment, palette, enabled state and foreground role.
 */
#include "app/elided_label.h"

#include <QPainter>
#include <QStyle>

namespace trevanto {

void ElidedLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRect area = contentsRect();
  const QString shown = fontMetrics().elidedText(text(), Qt::ElideMiddle, area.width());
  style()->drawItemText(&painter, area, static_cast<int>(alignment()), palette(), isEnabled(),
                        shown, foregroundRole());
}

}  // namespace trevanto
