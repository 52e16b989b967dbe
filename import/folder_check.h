#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "import/window_state.h"
#include "platform/message_boxes.h"

namespace trevanto {

// What checking the archive folder found, one line per fact, as both the window's
// report and trevanto-cli print it ("00: nessun problema", "SE: record 2 (…): …").
struct FolderCheckReport {
  std::vector<std::string> lines;
  int problems = 0;         // lines that are problems
  bool repairable = false;  // some of them check --repair mends
  bool repaired = false;    // an archive was repaired, or the delay files rebuilt
};

struct FolderCheckRequest {
  bool repair = false;
  std::optional<std::filesystem::path> storico;  // the official history to compare with
};

// Checks every archive of the folder ("00", "10", "SE") and the delay files, under the
// folder's lock; with `repair`, first keeps a copy of each archive it changes and
// mends what can be mended without guessing, then checks again. What it says on the
// way is shown once the folder is free. Throws ArchiveError
// when the folder is busy, holds no archive or a file cannot be read.
FolderCheckReport check_archive_folder(WindowState& state, MessageBoxes& messages,
                                       const FolderCheckRequest& request);

// A quick look for the damage that stops every import (a length that is not whole
// records, an unreadable newest date): the text to show, or nothing.
std::optional<std::string> obvious_archive_damage(const WindowState& state);

}  // namespace trevanto
