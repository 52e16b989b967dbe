#pragma once

#include <string>
#include <vector>

#include "acquire/window_state.h"
#include "platform/message_boxes.h"

namespace trevanto {

// Rebuilds the delay files from the Lotto archive the hidden lists show ("00", else
// "10"). A failure is shown with the two archive failure messages and is not passed
// on: the import that asked goes on with its closing steps. Returns the names of the
// files written; none without a Lotto archive or on failure.
std::vector<std::string> aggiorna_ritardi(const WindowState& state, MessageBoxes& messages);

}  // namespace trevanto
