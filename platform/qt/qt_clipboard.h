#pragma once

#include "platform/clipboard.h"

namespace trevanto {

// The system clipboard's plain text, as UTF-8.
class QtClipboard : public Clipboard {
 public:
  std::string text() override;
};

}  // namespace trevanto
