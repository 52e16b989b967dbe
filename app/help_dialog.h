#pragma once

#include <QDialog>

namespace trevanto {

// The short Italian guide shipped inside the program ("Guida e assistenza", F1): how
// the three sources work, the options, what the files are, what to do after an error.
class HelpDialog : public QDialog {
 public:
  explicit HelpDialog(QWidget* parent = nullptr);
};

}  // namespace trevanto
