#pragma once

#include <chrono>
#include <functional>

#include "import/draw_confirmation.h"
#include "platform/clipboard.h"
#include "platform/folder_browser.h"
#include "platform/message_boxes.h"
#include "platform/process_control.h"
#include "platform/schedule.h"
#include "unattended/rome_time.h"

namespace trevanto {

// What the window asks of the outside world; the program passes the Qt
// implementations, the tests their fakes.
struct AppServices {
  MessageBoxes& messages;
  FolderBrowser& folders;
  Clipboard& clipboard;
  ProcessControl& processes;
  // Confirms the draws of a copied text whose dates the text does not settle; none: only
  // draws the text states are stored.
  DrawConfirmation* confirmation = nullptr;
  // The user's schedule of unattended runs; none: the window does not offer it.
  Schedule* schedule = nullptr;
  // The clock, for the draws that are overdue.
  std::function<Moment()> now = [] {
    return std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
  };
};

}  // namespace trevanto
