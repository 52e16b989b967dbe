#ifdef _WIN32
#include <io.h>
#include <stdio.h>
#else
#include <unistd.h>
#endif

#include <exception>
#include <filesystem>
#include <iostream>

#include "cli/cli.h"

namespace {

// The progress line is drawn only for a person watching a terminal, never into a file
// or a pipe.
bool output_is_terminal() {
#ifdef _WIN32
  return _isatty(_fileno(stdout)) != 0;
#else
  return isatty(STDOUT_FILENO) != 0;
#endif
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const std::vector<std::string> args(argv + 1, argv + argc);
    return trevanto::run_cli(args, std::filesystem::current_path(), std::cin, std::cout, std::cerr,
                             output_is_terminal());
  } catch (const std::exception& failure) {
    std::cerr << "trevanto-cli: " << failure.what() << '\n';
    return trevanto::kExitFailed;
  }
}
