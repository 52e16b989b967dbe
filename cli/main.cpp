#ifdef _WIN32
#include <io.h>
#include <stdio.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

#include <atomic>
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
namespace {

// The console's output code page as it was found. The console is shared with the
// commands the user runs after this one, so it is given back at the end, and on
// Ctrl+C, whose handler is called with nothing but the event: hence a variable of
// this file.
std::atomic<UINT> found_code_page{0};

void give_back_code_page() {
  if (const UINT found = found_code_page.exchange(0); found != 0)
    SetConsoleOutputCP(found);
}

BOOL WINAPI on_console_event(DWORD) {
  give_back_code_page();
  return FALSE;  // and then what Windows does: the program ends
}

}  // namespace

// The wide entry point: arguments arrive whole (accents, other alphabets), not through
// the ANSI code page, and become UTF-8 like every text inside the program, which the
// console shows as UTF-8 while it runs.
int wmain(int argc, wchar_t** argv) {
  found_code_page = GetConsoleOutputCP();
  SetConsoleCtrlHandler(on_console_event, TRUE);
  SetConsoleOutputCP(CP_UTF8);
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i)
    args.push_back(trevanto::path_text(std::filesystem::path(argv[i])));
  const int status = run(args);
  std::cout.flush();
  give_back_code_page();
  return status;
}
#else
int main(int argc, char** argv) {
  return run(std::vector<std::string>(argv + 1, argv + argc));
}
#endif
