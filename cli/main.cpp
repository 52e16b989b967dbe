#include <unistd.h>

#include <exception>
#include <filesystem>
#include <iostream>

#include "cli/cli.h"

int main(int argc, char** argv) {
  try {
    const std::vector<std::string> args(argv + 1, argv + argc);
    return trevanto::run_cli(args, std::filesystem::current_path(), std::cin, std::cout, std::cerr,
                             isatty(STDOUT_FILENO) != 0);
  } catch (const std::exception& failure) {
    std::cerr << "trevanto-cli: " << failure.what() << '\n';
    return trevanto::kExitFailed;
  }
}
