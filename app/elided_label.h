#pragma once

#include <QLabel>

namespace trevanto {

// A one-line label that keeps its whole text (text() and the tooltip give it) but
// draws it shortened with "…" in the middle when it does not fit, so a long folder
// path shows its beginning and its end instead of being cut mid-word.
class ElidedLabel : public QLabel {
 public:
  using QLabel::QLabel;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace trevanto
