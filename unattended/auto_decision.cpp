#include "unattended/auto_decision.h"

#include <algorithm>

#include "unattended/auto_notices.h"

namespace trevanto {
namespace {

using std::chrono::hours;

// A draw is overdue from noon of the day after it: the operator's file changes on the
// evening of each draw day.
constexpr int kOverdueHour = 12;
// Failures said once they last this long.
constexpr hours kFailuresSaid{48};
constexpr hours kForbiddenWait{24};
// A history that lacks an expected draw this long past its noon has stopped growing.
constexpr hours kHistoryLate{24};

constexpr const char* kLotto = "lotto";
constexpr const char* kSuperEnalotto = "superenalotto";

// Notices said once while a trouble lasts; forgotten when it is over.
constexpr const char* kFolderGoneSaid = "cartella assente";
constexpr const char* kNoArchiveSaid = "nessun archivio";

bool server_answered(ServerAnswer kind) {
  return kind == ServerAnswer::kNotModified || kind == ServerAnswer::kNewDraws ||
         kind == ServerAnswer::kNothingNew;
}

// Once each: false when `key` was said already.
bool first_time(AutoState& state, const std::string& key) {
  return state.said.insert(key).second;
}

// The missing draws of a game not said yet; they count as said from now on.
std::vector<DrawDate> not_said_yet(AutoState& state, const char* game,
                                   const std::vector<DrawDate>& missing) {
  const auto said = state.said_up_to.find(game);
  std::vector<DrawDate> fresh;
  for (const DrawDate& date : missing) {
    if (said == state.said_up_to.end() || date_key(date) > said->second)
      fresh.push_back(date);
  }
  if (!fresh.empty())
    state.said_up_to[game] = date_key(fresh.back());
  return fresh;
}

void succeeded(AutoState& state, Moment now) {
  state.failing_since.reset();
  state.last_failure.clear();
  state.failure_said = false;
  state.address_said = false;
  state.last_success = now;
  state.not_before.reset();
  state.waited_from.reset();
  state.said.erase(kFolderGoneSaid);
  state.said.erase(kNoArchiveSaid);
}

void failed(AutoDecision& decision, Moment now, const Answer& answer) {
  AutoState& state = decision.state;
  if (!state.failing_since)
    state.failing_since = now;
  state.last_failure = answer.reason;
  state.last_failure_at = now;
  if (answer.kind == ServerAnswer::kMoved && !state.address_said) {
    state.address_said = true;
    decision.notices.push_back(address_moved_notice(answer.reason));
  }
  if (now - *state.failing_since >= kFailuresSaid && !state.failure_said) {
    state.failure_said = true;
    decision.notices.push_back(failing_notice(answer.reason));
  }
}

// A run that could not even ask: the folder gone, or no archive in it. Said once while
// it lasts; the run ends as a failure that needs the user.
void stopped(AutoDecision& decision, Moment now, const Answer& answer) {
  AutoState& state = decision.state;
  const bool gone = answer.kind == ServerAnswer::kNoFolder;
  state.last_failure = gone ? "la cartella degli archivi non c'è più: " + answer.folder
                            : "nessun archivio del Lotto nella cartella " + answer.folder;
  state.last_failure_at = now;
  state.last_outcome = "fermo: " + state.last_failure;
  decision.log.push_back(state.last_outcome);
  if (first_time(state, gone ? kFolderGoneSaid : kNoArchiveSaid)) {
    decision.notices.push_back(gone ? folder_gone_notice(answer.folder)
                                    : no_archive_notice(answer.folder));
  }
  decision.end = RunEnd::kLastingFailure;
}

// What the server's answer does to the state, the log line it leaves, and how the run
// ends.
void weigh_answer(AutoDecision& decision, Moment now, const Answer& answer) {
  AutoState& state = decision.state;
  switch (answer.kind) {
    case ServerAnswer::kNotAsked: {
      const std::string until = rome_time_text(*wait_until(now, state), now);
      decision.log.push_back("nessuna richiesta: il server ha chiesto di aspettare fino a " +
                             until);
      state.last_outcome = "in attesa fino a " + until;
      return;
    }
    case ServerAnswer::kNoFolder:
    case ServerAnswer::kNoArchive:
      stopped(decision, now, answer);
      return;
    case ServerAnswer::kNotModified:
    case ServerAnswer::kNothingNew:
      succeeded(state, now);
      state.last_outcome = "nessuna estrazione nuova";
      decision.log.push_back(answer.kind == ServerAnswer::kNotModified
                                 ? "lo storico non è cambiato (304)"
                                 : "lo storico non ha estrazioni nuove");
      return;
    case ServerAnswer::kNewDraws:
      succeeded(state, now);
      state.last_outcome = "aggiunte " + dates_text(answer.added, now);
      decision.notices.push_back(draws_added_notice(answer.added, now));
      return;
    case ServerAnswer::kWaitAsked:
      state.not_before = answer.retry_at;
      state.waited_from = now;
      decision.end = RunEnd::kDone;
      break;
    case ServerAnswer::kForbidden:
      state.not_before = now + kForbiddenWait;
      state.waited_from = now;
      decision.end = RunEnd::kTemporaryFailure;
      break;
    case ServerAnswer::kUnreachable:
      decision.end = RunEnd::kTemporaryFailure;
      break;
    case ServerAnswer::kMoved:
      // The address needs the user: no later run will find the history there.
      decision.end = RunEnd::kLastingFailure;
      break;
    case ServerAnswer::kFailed:
      decision.end = answer.failed_here ? RunEnd::kLastingFailure : RunEnd::kTemporaryFailure;
      break;
  }
  if (!answer.ignored_wait.empty() && first_time(state, "attesa ignorata " + answer.ignored_wait))
    decision.notices.push_back(ignored_wait_notice(answer.ignored_wait));
  failed(decision, now, answer);
  state.last_outcome = "non riuscito: " + answer.reason;
  const auto until = wait_until(now, state);
  decision.log.push_back(
      "scaricamento non riuscito: " + answer.reason +
      (until ? "; nessuna richiesta prima di " + rome_time_text(*until, now) : std::string()));
}

// The first draw day after `newest` (the history's newest draw).
std::optional<DrawDate> draw_after(const DrawCalendar& calendar, const DrawDate& newest) {
  const int from = day_number(newest);
  for (int day = from + 1; day < from + 62; ++day) {
    const DrawDate date = date_of_day(day);
    if (calendar.kind(date) == DayKind::kDraw)
      return date;
  }
  return std::nullopt;
}

// The Lotto's missing draws, said only when the server answered: then the history
// lacks them too. A history whose first missing draw has been due for more than a day
// has stopped growing: said once, instead.
void say_lotto_missing(AutoDecision& decision, Moment now, const Answer& answer,
                       const DrawCalendar& lotto) {
  if (!server_answered(answer.kind))
    return;
  const std::vector<DrawDate> missing = missing_draws(lotto, now);
  const auto lacking =
      answer.history_newest ? draw_after(lotto, *answer.history_newest) : std::nullopt;
  if (lacking &&
      now >= rome_moment(date_of_day(day_number(*lacking) + 1), kOverdueHour, 0) + kHistoryLate) {
    not_said_yet(decision.state, kLotto, missing);
    if (first_time(decision.state,
                   "storico fermo " + std::to_string(date_key(*answer.history_newest))))
      decision.notices.push_back(history_stalled_notice(*lacking, *answer.history_newest, now));
    return;
  }
  const std::vector<DrawDate> fresh = not_said_yet(decision.state, kLotto, missing);
  if (!fresh.empty())
    decision.notices.push_back(lotto_missing_notice(fresh, now));
}

void say_super_enalotto_missing(AutoDecision& decision, Moment now,
                                const DrawCalendar& super_enalotto, const Reminders& reminders) {
  if (!reminders.super_enalotto)
    return;
  const std::vector<DrawDate> fresh =
      not_said_yet(decision.state, kSuperEnalotto, missing_draws(super_enalotto, now));
  if (!fresh.empty())
    decision.notices.push_back(super_enalotto_missing_notice(fresh, now));
}

}  // namespace

std::optional<Moment> wait_until(Moment now, const AutoState& state) {
  if (!state.not_before)
    return std::nullopt;
  Moment until = std::min(*state.not_before, now + kLongestWait);
  // A clock put back since the wait was asked must not make it longer.
  if (state.waited_from && now < *state.waited_from)
    until = std::min(until, now + (*state.not_before - *state.waited_from));
  if (until <= now)
    return std::nullopt;
  return until;
}

bool may_ask(Moment now, const AutoState& state) {
  return !wait_until(now, state);
}

std::vector<DrawDate> missing_draws(const DrawCalendar& archive, Moment now) {
  const auto oldest = archive.oldest();
  if (!oldest || !archive.knows_the_game())
    return {};
  // A public holiday has its draw moved; an unsure day may have none: only sure draw
  // days count, each from noon of the day after it.
  std::vector<DrawDate> missing = archive.missing_between(*oldest, rome_day(now)).days;
  while (!missing.empty() &&
         now < rome_moment(date_of_day(day_number(missing.back()) + 1), kOverdueHour, 0))
    missing.pop_back();
  return missing;
}

MissingDraws missing_draws(const DrawCalendar& lotto, const DrawCalendar& super_enalotto,
                           Moment now) {
  return {missing_draws(lotto, now), missing_draws(super_enalotto, now)};
}

std::vector<std::string> overdue_reminders(const MissingDraws& missing, Moment now) {
  std::vector<std::string> reminders;
  if (!missing.lotto.empty())
    reminders.push_back(lotto_missing_reminder(missing.lotto, now));
  if (!missing.super_enalotto.empty())
    reminders.push_back(super_enalotto_missing_notice(missing.super_enalotto, now));
  return reminders;
}

AutoDecision decide(Moment now, const AutoState& before, const Answer& answer,
                    const DrawCalendar& lotto, const DrawCalendar& super_enalotto,
                    const Reminders& reminders) {
  AutoDecision decision;
  decision.state = before;
  decision.state.last_run = now;
  // A wait kept from a clock that was wrong is kept only as long as it may be.
  const auto until = wait_until(now, before);
  decision.state.not_before = until;
  if (!until)
    decision.state.waited_from.reset();
  weigh_answer(decision, now, answer);
  if (answer.kind != ServerAnswer::kNoFolder) {
    say_lotto_missing(decision, now, answer, lotto);
    say_super_enalotto_missing(decision, now, super_enalotto, reminders);
  }
  for (const std::string& notice : decision.notices)
    decision.log.push_back("avviso: " + notice);
  return decision;
}

AutoState assume_said(AutoState state, const DrawCalendar& lotto,
                      const DrawCalendar& super_enalotto, Moment now) {
  not_said_yet(state, kLotto, missing_draws(lotto, now));
  not_said_yet(state, kSuperEnalotto, missing_draws(super_enalotto, now));
  return state;
}

}  // namespace trevanto
