#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace trevanto::test {

struct RunResult {
  bool killed = false;
  int exit_code = -1;
};

// Runs a real trevanto-cli with `args`, its output thrown away (its standard error kept
// in `error_output` when given), in this process's environment less any preloaded
// library, plus `extra_environment` ("NAME=value"). Linux only.
RunResult run_cli(const std::string& program, const std::vector<std::string>& args,
                  const std::vector<std::string>& extra_environment,
                  std::string* error_output = nullptr);

}  // namespace trevanto::test
