#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/schedule.h"

namespace trevanto {

// The address the history is downloaded from: `url` when given, else the one kept in
// "storico.indirizzo" of the working folder, else the operator's.
std::string history_address(const std::optional<std::string>& url,
                            const std::filesystem::path& working_folder);

// What the user's schedule was switched on for, kept beside the runs' state: the
// archive folder its runs update, the history's address, and the program registered.
// The window needs it to put the schedule right when the program has moved (a
// portable copy unpacked elsewhere) or another address is chosen, without asking again
// which folder it was for.
struct KeptSchedule {
  std::filesystem::path archive_folder;
  std::string address;
  std::filesystem::path program;
};
inline constexpr const char* kKeptScheduleName = "pianificazione";

// What the schedule starts for a folder: the program that runs unattended best,
// beside this one when it is there (on Windows the window program, which opens no
// console and gives its notices in the notification area; elsewhere trevanto-cli,
// which needs no display), else this program itself.
ScheduledRun scheduled_run(const std::filesystem::path& archive_folder, const std::string& address);

// Switches the schedule on for a folder (replacing any other) and keeps what it is for;
// off removes both. Each throws ArchiveError with the reason, in Italian.
void switch_schedule_on(Schedule& schedule, const std::filesystem::path& state_folder,
                        const std::filesystem::path& archive_folder, const std::string& address);
void switch_schedule_off(Schedule& schedule, const std::filesystem::path& state_folder);

// What the schedule was last switched on for; nothing when it was not, or the record
// cannot be read.
std::optional<KeptSchedule> kept_schedule(const std::filesystem::path& state_folder);

// When the schedule is on and the program it starts is no longer where it was
// registered, registers it again for this program, for the same folder and address.
// True when it did. Throws ArchiveError when the system refuses.
bool renew_schedule_if_moved(Schedule& schedule, const std::filesystem::path& state_folder);

// When the schedule is on, registers it again with another history address.
void renew_schedule_address(Schedule& schedule, const std::filesystem::path& state_folder,
                            const std::string& address);

// What "schedule status" and the window say of the schedule, one line each: on or
// off and how, what it runs and when next, the folder it updates, the last run of
// `archive_folder` (of the schedule's own folder when it is on) and the log's path.
std::vector<std::string> schedule_status_lines(const ScheduleStatus& status,
                                               const std::filesystem::path& state_folder,
                                               const std::filesystem::path& archive_folder);

}  // namespace trevanto
