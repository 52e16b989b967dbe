#pragma once

#include <string>

namespace trevanto {

// The text the user copied, as UTF-8; empty when the clipboard holds no text.
class Clipboard {
 public:
  virtual ~Clipboard() = default;
  virtual std::string text() = 0;
};

}  // namespace trevanto
