#pragma once

#include <optional>
#include <string>
#include <vector>

#include "acquire/draw_calendar.h"
#include "unattended/auto_state.h"
#include "unattended/rome_time.h"

namespace trevanto {

// How the server answered an unattended run's one request for the official history,
// or why no request was made.
enum class ServerAnswer {
  kNotAsked,     // no request: the server asked to wait until later
  kNoFolder,     // no request: the archive folder is not there (renamed, unplugged)
  kNoArchive,    // no request: the folder has no Lotto archive to fill
  kNotModified,  // 304: the history did not change since the saved copy
  kNewDraws,     // the history, with draws the archive lacked (now stored)
  kNothingNew,   // the history, with nothing new
  kUnreachable,  // no network, no answer in time, a 5xx: the next run asks again
  kWaitAsked,    // 429 or 503 with Retry-After
  kForbidden,    // 403
  kMoved,        // 404, 410, or a web page where the history should be
  kFailed,       // anything else: a body that is no history, a disk that fills
};

struct Answer {
  ServerAnswer kind = ServerAnswer::kNotAsked;
  std::optional<Moment> retry_at;  // kWaitAsked: when the server may be asked again
  // A Retry-After beyond the longest wait the runs keep, as the server wrote it: not
  // followed, said once.
  std::string ignored_wait;
  std::string reason;           // the failures: why, in Italian, one valid line
  std::vector<DrawDate> added;  // kNewDraws: the dates stored, oldest first
  std::string address;          // where the history was asked for
  std::string folder;           // the archive folder, as the user reads it
  // The newest draw of the history the server gave or confirmed (200, 304).
  std::optional<DrawDate> history_newest;
  bool failed_here = false;  // kFailed: a failure of this machine, not of the server
};

// How a run ends for the service manager that started it: a temporary failure is one
// the next run may not have (the network, the server); a lasting one needs the user
// (the folder gone, no archive, an address refused, a disk that fails).
enum class RunEnd { kDone, kTemporaryFailure, kLastingFailure };

// What one unattended run ends with: the notices to give (Italian, one line each, the
// first sentence of each saying what happened and what to do), the lines of its log,
// the state to keep for the next run, and how it ends.
struct AutoDecision {
  std::vector<std::string> notices;
  std::vector<std::string> log;
  AutoState state;
  RunEnd end = RunEnd::kDone;
};

// What the user wants to be reminded of: SuperEnalotto has no official history, its
// draws are only ever copied by hand.
struct Reminders {
  bool super_enalotto = true;
};

// The longest wait the runs keep, whatever the server asks.
inline constexpr std::chrono::hours kLongestWait{7 * 24};

// Until when no request is made: the wait the server asked, never longer than
// kLongestWait from now, nor, when the clock went back since it was asked, longer than
// it was asked for. Nothing when there is no wait.
std::optional<Moment> wait_until(Moment now, const AutoState& state);
bool may_ask(Moment now, const AutoState& state);

// The draws of a game that are due and missing: every draw day of the game's calendar
// (draw_days.h) from the archive's first draw to yesterday that the archive lacks,
// each from 12:00 (Rome) of the day after it, when the operator's history has long
// changed.
std::vector<DrawDate> missing_draws(const DrawCalendar& archive, Moment now);

// Both games' missing draws.
struct MissingDraws {
  std::vector<DrawDate> lotto;
  std::vector<DrawDate> super_enalotto;
};
MissingDraws missing_draws(const DrawCalendar& lotto, const DrawCalendar& super_enalotto,
                           Moment now);

// What the window and the status say of the draws missing for a folder, one line per
// game with every missing draw counted and what to do; none when nothing is missing.
std::vector<std::string> overdue_reminders(const MissingDraws& missing, Moment now);

// The whole decision, a pure function of the clock, what each game's archive holds
// (the Lotto one after this run's import; an empty calendar for a game whose archive is
// not there), the server's answer and the state: which notices, once each, the waits
// the server asked for, and how the run ends. A success forgets the failures; two days
// of failures are said once, with the last reason; "the address may have changed" once
// until a success. A Lotto draw is said missing from the official history only when
// the server answered (200 or 304); a history that has not had the last draw for more
// than a day is said once.
AutoDecision decide(Moment now, const AutoState& before, const Answer& answer,
                    const DrawCalendar& lotto, const DrawCalendar& super_enalotto,
                    const Reminders& reminders = {});

// A state that was lost (damaged, set aside) starts from what can be known: the draws
// missing now count as said, so no notice comes twice.
AutoState assume_said(AutoState state, const DrawCalendar& lotto,
                      const DrawCalendar& super_enalotto, Moment now);

}  // namespace trevanto
