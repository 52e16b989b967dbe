#pragma once

#include <string>
#include <vector>

namespace trevanto {

struct ProgramResult {
  bool started = false;  // false: no such program on the PATH
  int exit_code = -1;
  std::string output;  // what it wrote on its standard output
};

// Runs a program found on the PATH with its arguments, waits for it and keeps what it
// printed (POSIX only: the schedule's systemctl).
ProgramResult run_program(const std::vector<std::string>& command);

}  // namespace trevanto
