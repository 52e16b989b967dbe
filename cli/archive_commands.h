#pragma once

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

#include "cli/terminal_host.h"
#include "import/import_host.h"
#include "import/window_state.h"

namespace trevanto {

// trevanto-cli history [--replace] FILE: the official Lotto history fills the
// archive's gaps. Prints the counts and each draw replaced (one stored from a text
// that the history contradicts, or any with --replace); dates stored with other
// numbers and left go to standard error and make the exit status 1.
int run_history(WindowState& state, ImportHost& host, TerminalHost& terminal,
                const std::filesystem::path& file, bool replace, std::ostream& out);

// trevanto-cli download [--url URL] [--replace]: the official Lotto history, downloaded
// from `address` (the operator's, when none is named) and kept in the user's cache
// folder, fills the archive's gaps as history FILE does. A failed download changes
// nothing.
int run_download(WindowState& state, ImportHost& host, TerminalHost& terminal,
                 const std::optional<std::string>& address, bool replace, std::ostream& out);

struct CheckRequest {
  bool repair = false;
  std::optional<std::filesystem::path> storico;
};

// trevanto-cli check [--repair] [--storico FILE]: one line per problem of every
// archive of the folder and of the delay files; exit 0 when all is sound.
int run_check(WindowState& state, TerminalHost& terminal, const CheckRequest& request,
              std::ostream& out);

}  // namespace trevanto
