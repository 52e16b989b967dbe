#pragma once

#include <optional>
#include <string>
#include <vector>

#include "import/window_state.h"
#include "platform/message_boxes.h"

namespace trevanto {

// Rebuilds the delay files from the Lotto archive the hidden lists show ("00", else
// "10"). A failure is shown with the two archive failure messages and is not passed
// on. A file "10" that is not a delay file is left alone, and a message says so.
// Returns the names of the files written (none without a Lotto archive), or nothing
// when the rebuild failed: the files then stay marked stale for the next import.
std::optional<std::vector<std::string>> aggiorna_ritardi(const WindowState& state,
                                                         MessageBoxes& messages);

}  // namespace trevanto
