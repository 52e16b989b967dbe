#pragma once

#include <QWidget>

#include "platform/message_boxes.h"

namespace trevanto {

// Modal message boxes with an OK button over the window that owns them.
class QtMessageBoxes : public MessageBoxes {
 public:
  explicit QtMessageBoxes(QWidget* owner = nullptr) : owner_(owner) {}
  void set_owner(QWidget* owner) { owner_ = owner; }

  void show_message(const std::string& text, const std::string& title, MessageIcon icon) override;
  bool ask(const std::string& text, const std::string& title,
           DefaultAnswer default_answer = DefaultAnswer::kYes) override;

 private:
  QWidget* owner_;
};

}  // namespace trevanto
