#pragma once

#include <string>

namespace trevanto {

inline constexpr const char* kDefaultBrowserTitle = "Selezionare una cartella.";

// The system's folder browser. Only existing folders can be confirmed.
class FolderBrowser {
 public:
  virtual ~FolderBrowser() = default;
  // The full path of the confirmed folder (UTF-8), without a trailing separator; empty
  // text when the user cancels. The browser opens at `start` when it is given.
  virtual std::string scegli_cartella(const std::string& title = kDefaultBrowserTitle,
                                      const std::string& start = {}) = 0;
  // A file to open (UTF-8 path), starting in `start`; empty when the user cancels.
  virtual std::string scegli_file(const std::string& /*title*/, const std::string& /*start*/) {
    return {};
  }
};

}  // namespace trevanto
