/*
 * Qt choosers of a folder or a file for the FolderBrowser interface, shown over an owner widget
 * that set_owner can replace after construction.
 */
#pragma once

#include <QWidget>

#include "platform/folder_browser.h"

namespace trevanto {

class QtFolderBrowser : public FolderBrowser {
 public:
  explicit QtFolderBrowser(QWidget* owner = nullptr) : owner_(owner) {}
  void set_owner(QWidget* owner) { owner_ = owner; }

  std::string scegli_cartella(const std::string& title = kDefaultBrowserTitle,
                              const std::string& start = {}) override;
  std::string scegli_file(const std::string& title, const std::string& start) override;

 private:
  // A plain pointer that the default destructor never deletes.
  QWidget* owner_;
};

}  // namespace trevanto
