#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace trevanto {

// What the system starts after every draw: the program, by its full path, and its
// arguments ("--folder", the archive folder, "auto"…).
struct ScheduledRun {
  std::filesystem::path program;
  std::vector<std::string> arguments;
};

struct ScheduleStatus {
  bool on = false;
  std::string how;       // what starts the runs, in Italian
  std::string next_run;  // as the system says it; empty when it does not
  std::string command;   // the program and its arguments, as the system keeps them
};

// The user's own schedule of unattended runs: on Tuesday, Thursday, Friday and
// Saturday at 23:30 and every day at 09:00 (Rome), up to half an hour later at random,
// catching up a run missed while the machine was off. No administrator rights: it is
// the user's (a systemd user timer, else an autostart entry; on Windows a task of the
// current user). One schedule per user: turning it on again replaces it.
class Schedule {
 public:
  virtual ~Schedule() = default;
  // Each throws ArchiveError with the reason, in Italian.
  virtual void turn_on(const ScheduledRun& run) = 0;
  virtual void turn_off() = 0;
  virtual ScheduleStatus status() = 0;
};

// The schedule of this system.
std::unique_ptr<Schedule> user_schedule();

// The days and times of the runs, for the messages: "martedì, giovedì, venerdì e sabato
// alle 23:30 e ogni giorno alle 9:00".
inline constexpr const char* kScheduleText =
    "martedì, giovedì, venerdì e sabato alle 23:30 e ogni giorno alle 9:00 (ora italiana)";

}  // namespace trevanto
