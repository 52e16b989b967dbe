#pragma once

#include <optional>
#include <string>
#include <vector>

#include "acquire/draw_calendar.h"
#include "unattended/auto_state.h"
#include "unattended/rome_time.h"

namespace trevanto {

// How the server answered an unattended run's one request for the official history.
enum class ServerAnswer {
  kNotAsked,     // no request: the server asked to wait until later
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
  std::string reason;              // the failures: why, in Italian
  std::vector<DrawDate> added;     // kNewDraws: the dates stored, oldest first
  std::string address;             // where the history was asked for
};

// What one unattended run ends with: the notices to give (Italian, one line each),
// the lines of its log, and the state to keep for the next run.
struct AutoDecision {
  std::vector<std::string> notices;
  std::vector<std::string> log;
  AutoState state;
};

// Whether a run may ask the server now: not before the time it asked to wait.
bool may_ask(Moment now, const AutoState& state);

// The draws of a game missing from its archive that are overdue: the draw days the
// archive's own draws show, after its newest draw and in the last days, from 12:00
// (Rome) of the day after each. A draw day that is a public holiday is not waited for:
// its draw moves to another day. An archive whose newest draw is more than a month old
// has nothing overdue: it is left behind, not late.
std::vector<DrawDate> overdue_draws(const DrawCalendar& archive, Moment now);

// What the window says at start of the draws overdue for its folder, one line per game
// with what to do ("Manca l'estrazione del SuperEnalotto di martedì 18/08: copiare…");
// none when nothing is overdue.
std::vector<std::string> overdue_reminders(const DrawCalendar& lotto,
                                           const DrawCalendar& super_enalotto, Moment now);

// The whole decision, a pure function of the clock, what each game's archive holds
// (the Lotto one after this run's import; an empty calendar for a game whose archive
// is not there), the server's answer and the state: which notices, once each, and the
// waits the server asked for. A success forgets the failures; two days of failures are
// said once, with the last reason; "the address may have changed" is said once.
AutoDecision decide(Moment now, const AutoState& before, const Answer& answer,
                    const DrawCalendar& lotto, const DrawCalendar& super_enalotto);

}  // namespace trevanto
