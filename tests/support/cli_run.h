#pragma once

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli.h"

namespace trevanto::test {

// What one trevanto-cli run, in this process, said and returned.
struct CliRun {
  int status;
  std::string out;
  std::string err;
};

// Runs trevanto-cli with `args` in `working_folder`, `input` as its standard input,
// its output not a terminal.
inline CliRun run_cli_here(const std::vector<std::string>& args,
                           const std::filesystem::path& working_folder,
                           const std::string& input = {}) {
  std::istringstream in(input);
  std::ostringstream out, err;
  const int status = run_cli(args, working_folder, in, out, err, false);
  return {status, out.str(), err.str()};
}

}  // namespace trevanto::test
