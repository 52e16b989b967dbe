#pragma once

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "import/history_download.h"
#include "platform/desktop_notices.h"
#include "unattended/auto_decision.h"

namespace trevanto {

// One unattended run for an archive folder, as the schedule starts it.
struct AutoRequest {
  std::filesystem::path archive_folder;
  std::string address;  // the history's address (--url, the setting, or the operator's)
  std::filesystem::path cache_folder;  // the saved history
  std::filesystem::path state_folder;  // the runs' state and log
  Moment now;
  Reminders reminders{};
};

struct AutoOutcome {
  std::vector<std::string> notices;  // to give the user, one line each
  RunEnd end = RunEnd::kDone;
};

// The exit status a run ends with: 0 for success, nothing new, a busy folder or a wait
// the server asked; kExitTemporaryFailure (the service unit counts it a success) for a
// failure the next run may not have; 1 for one that needs the user.
inline constexpr int kExitTemporaryFailure = 75;
int exit_status_of(RunEnd end);

// Does what "download" does, for a run nobody watches: one conditional request for the
// official Lotto history (none while the server asked to wait, nor when the folder or
// its archive is gone), the same checked import of what is new, then the decision
// (auto_decision.h) on what to say and what to keep. A 304 touches nothing in the
// archive folder and reads nothing of the saved copy while the archive holds its draws;
// a folder that another import holds ends the run quietly (logged), for the next one.
// Everything is logged; nothing is shown here: the caller gives the notices.
AutoOutcome run_auto(const AutoRequest& request);

// Gives a run's notices: each on a line of `out` (when given), for cron to mail, whole;
// on the desktop as one notice of at most `desktop_limit` bytes (auto_notices.h). A
// desktop with no one to show it is written in the log.
void give_auto_notices(const AutoRequest& request, const AutoOutcome& outcome,
                       DesktopNotices& desktop, std::ostream* out,
                       std::size_t desktop_limit = std::string::npos);

// What a download the user started says of a wait the server asked the unattended runs
// for ("il server ha chiesto … di non scaricare lo storico prima di …"); empty when
// there is none.
std::string wait_asked_text(const std::filesystem::path& state_folder,
                            const std::filesystem::path& archive_folder, Moment now);

// A download the user started got the server's answer: the unattended runs' wait is
// over, and their record of the saved copy is dropped (a new copy may be there).
void download_answered(const std::filesystem::path& state_folder,
                       const std::filesystem::path& archive_folder);

// What a Retry-After header asks: the moment (seconds from `now`, or an HTTP date), or
// that it asks for longer than kLongestWait (or names no possible moment), which is
// not followed.
struct RetryAfter {
  std::optional<Moment> at;
  bool out_of_range = false;
};
RetryAfter retry_after_of(const std::string& header, Moment now);

// What the server's answer to a download is for the decision.
Answer answer_of(const FetchedHistory& fetched, Moment now, const std::string& address);

// The draws a game's archive in the folder holds, as a calendar; empty when it is not
// there or cannot be read.
DrawCalendar lotto_calendar_of(const std::filesystem::path& folder);
DrawCalendar super_enalotto_calendar_of(const std::filesystem::path& folder);

}  // namespace trevanto
