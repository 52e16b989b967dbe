#pragma once

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "unattended/auto_decision.h"
#include "import/history_download.h"
#include "platform/desktop_notices.h"

namespace trevanto {

// One unattended run for an archive folder, as the schedule starts it.
struct AutoRequest {
  std::filesystem::path archive_folder;
  std::string address;  // the history's address (--url, the setting, or the operator's)
  std::filesystem::path cache_folder;  // the saved history
  std::filesystem::path state_folder;  // the runs' state and log
  Moment now;
};

struct AutoOutcome {
  std::vector<std::string> notices;  // to give the user, one line each
  bool ended_on_error = false;       // something failed on this machine (the log says what)
};

// Does what "download" does, for a run nobody watches: one conditional request for the
// official Lotto history (none while the server asked to wait), the same checked import
// of what is new, then the decision (auto_decision.h) on what to say and what to keep.
// A 304 touches nothing in the archive folder; a folder that another import holds
// ends the run quietly (logged), for the next one to do. Everything is logged; nothing
// is shown here: the caller gives the notices.
AutoOutcome run_auto(const AutoRequest& request);

// Gives a run's notices: each on a line of `out` (when given), for cron to mail, and
// all of them as one notice on the desktop. A desktop with no one to show it is
// written in the log.
void give_auto_notices(const AutoRequest& request, const AutoOutcome& outcome,
                       DesktopNotices& desktop, std::ostream* out);

// What a download the user started says of a wait the server asked the unattended runs
// for ("il server ha chiesto … di non scaricare lo storico prima di …"); empty when
// there is none.
std::string wait_asked_text(const std::filesystem::path& state_folder,
                            const std::filesystem::path& archive_folder, Moment now);

// The moment a Retry-After header names: seconds from `now`, or an HTTP date.
std::optional<Moment> retry_moment(const std::string& header, Moment now);

// What the server's answer to a download is for the decision.
Answer answer_of(const FetchedHistory& fetched, Moment now, const std::string& address);

// The draws a game's archive in the folder holds, as a calendar; empty when it is not
// there or cannot be read.
DrawCalendar lotto_calendar_of(const std::filesystem::path& folder);
DrawCalendar super_enalotto_calendar_of(const std::filesystem::path& folder);

}  // namespace trevanto
