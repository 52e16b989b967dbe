#pragma once

#include <string>

namespace trevanto {

enum class MessageIcon { kInformation, kExclamation };

// Which button of a question Enter presses: No for a question whose Sì changes what the
// user keeps (a draw replaced).
enum class DefaultAnswer { kYes, kNo };

// A modal message with an OK button. The text and title are shown exactly as given;
// a line break inside the text is CR LF.
class MessageBoxes {
 public:
  virtual ~MessageBoxes() = default;
  virtual void show_message(const std::string& text, const std::string& title,
                            MessageIcon icon) = 0;
  // A question with Sì and No; true for Sì. Where nobody can answer (a terminal, a
  // test that does not care) the message is shown and the answer is No.
  virtual bool ask(const std::string& text, const std::string& title,
                   DefaultAnswer default_answer = DefaultAnswer::kYes) {
    (void)default_answer;
    show_message(text, title, MessageIcon::kExclamation);
    return false;
  }
};

}  // namespace trevanto
