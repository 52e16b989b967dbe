#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/schedule.h"
#include "unattended/rome_time.h"

namespace trevanto {

// The address the history is downloaded from: `url` when given, else the one kept in
// "storico.indirizzo" of the working folder, else the operator's.
std::string history_address(const std::optional<std::string>& url,
                            const std::filesystem::path& working_folder);

// What a folder's schedule was switched on for, kept beside the runs' state
// ("pianificazione-ID"): the archive folder its runs update, the history's address,
// the program registered and whether SuperEnalotto's missing draws are said. The
// window and "schedule status" need it to put the schedule right when the program has
// moved (a portable copy unpacked elsewhere) or another address is chosen, without
// asking again which folder it was for.
struct KeptSchedule {
  std::filesystem::path archive_folder;
  std::string address;
  std::filesystem::path program;
  bool super_enalotto = true;
};

// The id of a folder's schedule, from its path as the runs' state knows it.
std::string schedule_id(const std::filesystem::path& archive_folder);

// What the schedule starts for a folder: the program that runs unattended best,
// beside this one when it is there (on Windows the window program, which opens no
// console and gives its notices in the notification area; elsewhere trevanto-cli,
// which needs no display), else this program itself.
ScheduledRun scheduled_run(const KeptSchedule& kept);

// Why a folder cannot be scheduled, in Italian: it is not there, holds no Lotto
// archive, or has a name (or the address) a unit or a task cannot carry (a line break,
// bytes that are no UTF-8). Empty when it can.
std::string why_not_scheduled(const std::filesystem::path& archive_folder,
                              const std::string& address);

struct SwitchedOn {
  bool replaced = false;  // the folder had a schedule, now replaced
  bool at_login = false;  // no user service manager: it runs at every login
};

// Switches a folder's schedule on (replacing that folder's own, leaving others') and
// keeps what it is for; off removes both. Each throws ArchiveError with the reason, in
// Italian.
SwitchedOn switch_schedule_on(Schedule& schedule, const std::filesystem::path& state_folder,
                              const KeptSchedule& wanted);
void switch_schedule_off(Schedule& schedule, const std::filesystem::path& state_folder,
                         const std::filesystem::path& archive_folder);
// Every schedule of the user (the uninstaller's).
void switch_all_schedules_off(Schedule& schedule, const std::filesystem::path& state_folder);

// What a folder's schedule was switched on for; nothing when it was not, or the record
// cannot be read.
std::optional<KeptSchedule> kept_schedule(const std::filesystem::path& state_folder,
                                          const std::filesystem::path& archive_folder);
// The same by the schedule's id (a run started as "--pianificazione ID").
std::optional<KeptSchedule> kept_schedule_of_id(const std::filesystem::path& state_folder,
                                                const std::string& id);

// Puts the schedules right: each whose program is no longer where it was registered is
// registered again for this program (systemd would skip every run), so is one the
// system did not take up, and the one schedule of the first version is made the
// schedule of its folder. The lines say what was done, and a schedule still not taken
// up; a failure is said there too, never thrown.
std::vector<std::string> renew_schedules(Schedule& schedule,
                                         const std::filesystem::path& state_folder);

// When a folder's schedule is on, registers it again with another history address.
void renew_schedule_address(Schedule& schedule, const std::filesystem::path& state_folder,
                            const std::filesystem::path& archive_folder,
                            const std::string& address);

// What "schedule status" and the window say, in Italian, in Rome's time: for the
// folder (on or off) and for every other folder scheduled, how it runs, the next run,
// the last run with its outcome, the last success, the last failure and why, what is
// missing, any trouble; then the log's path.
std::vector<std::string> schedule_status_lines(Schedule& schedule,
                                               const std::filesystem::path& state_folder,
                                               const std::filesystem::path& archive_folder,
                                               Moment now);

}  // namespace trevanto
