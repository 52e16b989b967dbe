#ifdef _WIN32
#include <io.h>
#include <stdio.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

#include <exception>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "archive/archive_error.h"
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

int run(const std::vector<std::string>& args) {
  try {
    return trevanto::run_cli(args, std::filesystem::current_path(), std::cin, std::cout, std::cerr,
                             output_is_terminal());
  } catch (const std::exception& failure) {
    std::cerr << "trevanto-cli: " << trevanto::describe_failure(failure) << '\n';
    return trevanto::kExitFailed;
  }
}

}  // namespace

#ifdef _WIN32
// The wide entry point: arguments arrive whole (accents, other alphabets), not through
// the ANSI code page, and become UTF-8 like every text inside the program.
int wmain(int argc, wchar_t** argv) {
  SetConsoleOutputCP(CP_UTF8);
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i)
    args.push_back(trevanto::path_text(std::filesystem::path(argv[i])));
  return run(args);
}
#else
int main(int argc, char** argv) {
  return run(std::vector<std::string>(argv + 1, argv + argc));
}
#endif
