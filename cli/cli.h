#pragma once

#include <filesystem>
#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "unattended/rome_time.h"

namespace trevanto {

// Exit statuses of trevanto-cli.
inline constexpr int kExitDone = 0;        // the import ended normally
inline constexpr int kExitFailed = 1;      // it ended on an error message
inline constexpr int kExitUsageError = 2;  // the command line was wrong

// Runs trevanto-cli with `args` (without the program name) in `working_folder`, the
// folder whose "config" names the default archive folder. A results text comes from
// `input` when no file is named. Messages and counts go to `out`, usage errors to
// `err`; `out_is_terminal` turns the progress line on.
// `now`, for the unattended runs: the clock's time when none is given.
int run_cli(const std::vector<std::string>& args, const std::filesystem::path& working_folder,
            std::istream& input, std::ostream& out, std::ostream& err, bool out_is_terminal,
            std::optional<Moment> now = std::nullopt);

}  // namespace trevanto
