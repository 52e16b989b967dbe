#pragma once

#include <chrono>
#include <string>

#include "archive/date_key.h"

namespace trevanto {

// A moment, to the second, in UTC.
using Moment = std::chrono::sys_seconds;

// The draws keep Rome's time: CET (UTC+1), and CEST (UTC+2) from 01:00 UTC of the last
// Sunday of March to 01:00 UTC of the last Sunday of October, as the European Union
// rules. Worked out here, not looked up: the Windows build has no time-zone database.

// The moment of a time of day in Rome (between 03:00 and 24:00, where no clock change
// falls).
Moment rome_moment(const DrawDate& day, int hour, int minute);

// The day it is in Rome at a moment.
DrawDate rome_day(Moment moment);

// "martedì 18/08": how a notice names a draw; "martedì 18/08/2026" when its year is
// not the year of `now` (a draw of another year must not pass for this year's).
std::string draw_day_text(const DrawDate& day, Moment now);

// "sabato 22/08 alle 23:30", in Rome's time; with the year when it is not `now`'s.
std::string rome_time_text(Moment moment, Moment now);

// "22/08/2026 23:30", in Rome's time: the log's stamp of each line.
std::string rome_log_time_text(Moment moment);

}  // namespace trevanto
