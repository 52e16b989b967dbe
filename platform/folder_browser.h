#pragma once

#include <string>

namespace trevanto {

inline constexpr const char* kDefaultBrowserTitle = "Selezionare una cartella.";

// The system's folder browser. Only existing folders can be confirmed.
class FolderBrowser {
 public:
  virtual ~FolderBrowser() = default;
  // The full path of the confirmed folder, without a trailing separator; empty text
  // when the user cancels.
  virtual std::string scegli_cartella(const std::string& title = kDefaultBrowserTitle) = 0;
};

}  // namespace trevanto
