#pragma once

#include <string>

#include "platform/schedule.h"

namespace trevanto {

// The Windows Task Scheduler's definition of the schedule (see schedule.h), as the XML
// the scheduler registers: two calendar triggers in local time with a random delay,
// a missed run caught up when the machine is on again, on battery too, one run at a
// time for at most ten minutes, in the user's own session with no raised rights.
std::string task_xml(const ScheduledRun& run);

// The command line a task's XML runs ("C:\…\trevanto.exe --auto --folder …").
std::string command_of_task_xml(const std::string& xml);

// A command line's word as Windows programs read it back: quoted, quotes and the
// backslashes before them escaped.
std::string windows_argument(const std::string& word);

}  // namespace trevanto
