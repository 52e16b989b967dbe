#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "import/closing_message.h"
#include "import/import_host.h"

namespace trevanto::test {

// True when another import could take the folder's lock right now.
bool folder_is_free(const std::filesystem::path& folder);

struct ShownMessage {
  std::string text;
  std::string title;
  MessageIcon icon;

  friend bool operator==(const ShownMessage&, const ShownMessage&) = default;
};

// Records everything an import shows, in order.
class FakeHost : public MessageBoxes, public ProgressDisplay, public BusyPointer {
 public:
  void show_message(const std::string& text, const std::string& title, MessageIcon icon) override {
    messages.push_back({text, title, icon});
    if (!watched_folder.empty())
      folder_free.push_back(folder_is_free(watched_folder));
  }
  void show_current_progress(int percent) override { current.push_back(percent); }
  void show_total_progress(int percent) override { total.push_back(percent); }
  void set_busy(bool busy) override { busy_changes.push_back(busy); }

  std::vector<ShownMessage> messages;
  std::vector<int> current;
  std::vector<int> total;
  std::vector<bool> busy_changes;
  // When set, each message notes whether another import could take the folder then.
  std::filesystem::path watched_folder;
  std::vector<bool> folder_free;
};

// A host whose import ending is the plain closing message, as on the command line.
struct FakeImportHost {
  FakeHost fake;
  ClosingMessageOnly finish{fake, fake};
  ImportHost host{fake, fake, fake, finish};
};

ShownMessage archive_trouble_message();
ShownMessage success_message();

}  // namespace trevanto::test
