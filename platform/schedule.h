#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace trevanto {

// What the system starts after every draw for one archive folder: the program, by its
// full path, and its arguments ("--folder", the archive folder, "auto"…). `id` tells
// the folder's schedule apart from any other folder's (a few letters and digits).
struct ScheduledRun {
  std::string id;
  std::filesystem::path program;
  std::vector<std::string> arguments;
};

struct ScheduleStatus {
  bool on = false;
  // No timer: an entry that runs the job at every login (no user service manager).
  bool at_login = false;
  std::string how;  // what starts the runs, in Italian
  // The next run, in seconds since 1970 (UTC), when the system says.
  std::optional<std::int64_t> next_run;
  // Why the system will not run it, when it says so (a unit it did not load); empty
  // when it is fine.
  std::string trouble;
  // The system holds the schedule's files but did not take them up (systemd did not
  // load the timer): registering it again may mend it.
  bool unloaded = false;
};

// The user's own schedules of unattended runs, one per archive folder: on Tuesday,
// Thursday, Friday and Saturday at 23:30 and every day at 09:00, up to half an hour
// later at random, catching up a run missed while the machine was off. No
// administrator rights: they are the user's (systemd user timers, else autostart
// entries; on Windows tasks of the current user).
class Schedule {
 public:
  virtual ~Schedule() = default;
  // Each throws ArchiveError with the reason, in Italian; a schedule that cannot be
  // switched on leaves nothing behind.
  virtual void turn_on(const ScheduledRun& run) = 0;
  virtual void turn_off(const std::string& id) = 0;
  virtual ScheduleStatus status(const std::string& id) = 0;
  // The ids of the schedules the system holds.
  virtual std::vector<std::string> ids() = 0;
};

// The schedule of this system.
std::unique_ptr<Schedule> user_schedule();

// The days and times of the runs, for the messages: Linux's timers keep Rome's time;
// Windows' tasks the computer's clock.
#ifdef _WIN32
inline constexpr const char* kScheduleText =
    "martedì, giovedì, venerdì e sabato alle 23:30 e ogni giorno alle 9:00 (ora del computer)";
#else
inline constexpr const char* kScheduleText =
    "martedì, giovedì, venerdì e sabato alle 23:30 e ogni giorno alle 9:00 (ora italiana)";
#endif

}  // namespace trevanto
