#pragma once

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

#include "cli/terminal_host.h"
#include "unattended/rome_time.h"

namespace trevanto {

// What the commands of the unattended runs need of the command line.
struct AutoCommand {
  std::filesystem::path archive_folder;
  std::filesystem::path working_folder;  // where "storico.indirizzo" may name the address
  std::optional<std::string> address;    // --url
  Moment now;
  bool super_enalotto = true;           // not --senza-superenalotto
  std::optional<std::string> schedule;  // --pianificazione: the schedule's id
  bool all = false;                     // schedule off --all
};

// trevanto-cli auto: one unattended run (auto_run.h). Each notice goes to standard
// output, one line each, and to the desktop when it has a notification service;
// nothing is printed when there is nothing to say. The exit status tells the service
// manager how it went (exit_status_of).
int run_auto_command(const AutoCommand& command, TerminalHost& terminal, std::ostream& out);

// trevanto-cli schedule on|off|status: the user's schedules of unattended runs, one
// per archive folder. on and status first put right the schedules whose program moved.
int run_schedule_command(const std::string& action, const AutoCommand& command,
                         TerminalHost& terminal, std::ostream& out);

}  // namespace trevanto
