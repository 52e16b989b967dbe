#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "archive/archive_error.h"
#include "archive/folder_lock.h"
#include "archive/inserisci_estrazione.h"
#include "platform/file_list.h"

namespace trevanto {

// The hidden lists that tell which files the archive folder holds.
struct HiddenFileLists {
  FileList File1{"*.qze"};  // update files
  FileList File2{"14"};     // draw counter
  FileList dieci{"10"};     // ten-wheel Lotto archive
  FileList flnaz{"00"};     // eleven-wheel Lotto archive
  FileList super{"SE"};     // SuperEnalotto archive

  // Points the lists at `folder`, in the order File1, File2, dieci, flnaz, super.
  // Throws ArchiveError when the folder cannot be read; the lists pointed before the
  // failure show the new folder, the others keep the old one.
  void point_at(const std::filesystem::path& folder) {
    for (FileList* list : {&File1, &File2, &dieci, &flnaz, &super})
      list->set_folder(folder);
  }

  // Takes a fresh look at the folder the lists show, so an import sees the update
  // files dropped in since, and no longer lists the ones it deleted. Lists not yet
  // pointed at a folder stay empty. Throws ArchiveError when the folder cannot be read.
  void refresh() {
    for (FileList* list : {&File1, &File2, &dieci, &flnaz, &super}) {
      if (!list->folder().empty())
        list->set_folder(list->folder());
    }
  }
};

// The state the steps of an import share, owned by the window (or by the command
// line) and handed to each import by reference.
struct WindowState {
  std::filesystem::path archive_folder;
  // The archive folder as "config" is to keep it: the line as read (a relative folder
  // stays relative, an unavailable one is not forgotten) until the user chooses
  // another. Empty: the folder in use is written.
  std::string folder_setting;
  HiddenFileLists lists;
  Numeri numeri{};
  MergeInputs merge;
  DrawCounters counters;
  // What a results text held that was not stored, said after the counts (a draw the
  // archive holds under another date, numbers that are no draw).
  std::vector<std::string> reading_notes;
  std::string prog_avvio;
  // Set while an import runs: a message box of that import keeps the event loop
  // going, and neither the start-up timer nor a click may start a second one then.
  bool import_running = false;
  std::string folder_setting_text() const {
    return folder_setting.empty() ? path_text(archive_folder) : folder_setting;
  }
  // How long an import waits for another import of the same folder to end.
  std::chrono::milliseconds lock_patience = kDefaultLockPatience;
};

}  // namespace trevanto
