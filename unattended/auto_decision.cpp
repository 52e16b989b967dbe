#include "unattended/auto_decision.h"

#include <algorithm>

namespace trevanto {
namespace {

using std::chrono::hours;

// A draw is overdue from noon of the day after it: the operator's file changes on the
// evening of each draw day.
constexpr int kOverdueHour = 12;
// How long the notices given are remembered.
constexpr int kRememberedDays = 60;
// Only recent draws are overdue: an archive left behind for months is not told draw by
// draw (the download fills the Lotto's in one go).
constexpr int kOverdueDays = 10;
// An archive whose newest draw is older than this is not followed draw by draw at all:
// its user has left it behind, and the draw days it shows may be another era's.
constexpr int kFollowedArchiveDays = 31;
// Failures said once they last this long.
constexpr hours kFailuresSaid{48};
constexpr hours kForbiddenWait{24};
// At most this many dates named in one notice of new draws.
constexpr std::size_t kDatesNamed = 8;

std::string key_of(const char* game, const DrawDate& day) {
  return std::string(game) + " " + std::to_string(date_key(day));
}

std::string dates_text(const std::vector<DrawDate>& dates) {
  if (dates.size() > kDatesNamed) {
    return std::to_string(dates.size()) + " estrazioni, fino a quella di " +
           draw_day_text(dates.back());
  }
  std::string text = dates.size() == 1 ? "l'estrazione di " : "le estrazioni di ";
  for (std::size_t i = 0; i < dates.size(); ++i) {
    if (i > 0)
      text += i + 1 == dates.size() ? " e " : ", ";
    text += draw_day_text(dates[i]);
  }
  return text;
}

// Says each overdue draw of a game once.
void say_overdue(AutoDecision& decision, const char* game, const DrawCalendar& archive, Moment now,
                 bool lotto) {
  for (const DrawDate& day : overdue_draws(archive, now)) {
    if (!decision.state.said.insert(key_of(game, day)).second)
      continue;
    decision.notices.push_back(
        lotto ? "L'estrazione del Lotto di " + draw_day_text(day) +
                    " non è ancora nello storico ufficiale"
              : "Manca l'estrazione del SuperEnalotto di " + draw_day_text(day) +
                    ": copiare la pagina dei risultati e premere SUPER ENALOTTO");
  }
}

// Forgets the notices of draws long past.
void forget_old(AutoState& state, Moment now) {
  const DateKey oldest = date_key(date_of_day(day_number(rome_day(now)) - kRememberedDays));
  for (auto it = state.said.begin(); it != state.said.end();) {
    if (!it->starts_with("lotto ") && !it->starts_with("superenalotto ")) {
      ++it;
      continue;
    }
    const std::size_t space = it->rfind(' ');
    const DateKey key = space == std::string::npos ? 0 : std::atoi(it->c_str() + space + 1);
    it = key < oldest ? state.said.erase(it) : std::next(it);
  }
}

void succeeded(AutoState& state) {
  state.failing_since.reset();
  state.last_failure.clear();
  state.failure_said = false;
  state.address_said = false;
}

void failed(AutoDecision& decision, Moment now, const Answer& answer) {
  AutoState& state = decision.state;
  if (!state.failing_since)
    state.failing_since = now;
  state.last_failure = answer.reason;
  if (answer.kind == ServerAnswer::kMoved && !state.address_said) {
    state.address_said = true;
    decision.notices.push_back("Lo storico ufficiale del Lotto non si trova più all'indirizzo " +
                               answer.address + " (" + answer.reason +
                               "): l'indirizzo potrebbe essere cambiato. Indicarne un altro con "
                               "\"Indirizzo dello storico…\" nel menu del tasto destro");
  }
  if (now - *state.failing_since >= kFailuresSaid && !state.failure_said) {
    state.failure_said = true;
    decision.notices.push_back(
        "Da due giorni lo storico ufficiale del Lotto non si può scaricare: " + answer.reason);
  }
}

// What the server's answer does to the state, and the log line it leaves.
void weigh_answer(AutoDecision& decision, Moment now, const Answer& answer) {
  AutoState& state = decision.state;
  switch (answer.kind) {
    case ServerAnswer::kNotAsked:
      decision.log.push_back("nessuna richiesta: il server ha chiesto di aspettare fino a " +
                             rome_time_text(*state.not_before));
      state.last_outcome = "in attesa fino a " + rome_time_text(*state.not_before);
      return;
    case ServerAnswer::kNoArchive:
      state.last_outcome = "nessun archivio del Lotto nella cartella: nulla da scaricare";
      decision.log.push_back(state.last_outcome);
      return;
    case ServerAnswer::kNotModified:
    case ServerAnswer::kNothingNew:
      succeeded(state);
      state.not_before.reset();
      state.last_outcome = "nessuna estrazione nuova";
      decision.log.push_back(answer.kind == ServerAnswer::kNotModified
                                 ? "lo storico non è cambiato (304)"
                                 : "lo storico non ha estrazioni nuove");
      return;
    case ServerAnswer::kNewDraws:
      succeeded(state);
      state.not_before.reset();
      state.last_outcome = "aggiunte " + dates_text(answer.added);
      decision.notices.push_back("Lotto: aggiunte " + dates_text(answer.added));
      return;
    case ServerAnswer::kWaitAsked:
      state.not_before = answer.retry_at;
      break;
    case ServerAnswer::kForbidden:
      state.not_before = now + kForbiddenWait;
      break;
    case ServerAnswer::kUnreachable:
    case ServerAnswer::kMoved:
    case ServerAnswer::kFailed:
      break;
  }
  failed(decision, now, answer);
  state.last_outcome = "non riuscito: " + answer.reason;
  decision.log.push_back("scaricamento non riuscito: " + answer.reason +
                         (state.not_before && *state.not_before > now
                              ? "; nessuna richiesta prima di " + rome_time_text(*state.not_before)
                              : std::string()));
}

}  // namespace

bool may_ask(Moment now, const AutoState& state) {
  return !state.not_before || now >= *state.not_before;
}

std::vector<DrawDate> overdue_draws(const DrawCalendar& archive, Moment now) {
  std::vector<DrawDate> overdue;
  const auto newest = archive.newest();
  if (!newest || !archive.knows_the_game())
    return overdue;
  const int today = day_number(rome_day(now));
  if (day_number(*newest) < today - kFollowedArchiveDays)
    return overdue;
  for (int day = std::max(day_number(*newest) + 1, today - kOverdueDays); day < today; ++day) {
    const DrawDate date = date_of_day(day);
    // A public holiday has its draw moved; an unsure day may have none.
    if (!archive.is_draw_day(date))
      continue;
    if (now >= rome_moment(date_of_day(day + 1), kOverdueHour, 0))
      overdue.push_back(date);
  }
  return overdue;
}

std::vector<std::string> overdue_reminders(const DrawCalendar& lotto,
                                           const DrawCalendar& super_enalotto, Moment now) {
  std::vector<std::string> reminders;
  auto remind = [&](const DrawCalendar& archive, const char* game, const char* what_to_do) {
    const std::vector<DrawDate> days = overdue_draws(archive, now);
    if (days.empty())
      return;
    std::string text = days.size() == 1 ? "Manca l'estrazione del " : "Mancano le estrazioni del ";
    text += game + std::string(" di ");
    for (std::size_t i = 0; i < days.size(); ++i) {
      if (i > 0)
        text += i + 1 == days.size() ? " e " : ", ";
      text += draw_day_text(days[i]);
    }
    reminders.push_back(text + ": " + what_to_do);
  };
  remind(lotto, "Lotto",
         "scaricare lo storico ufficiale (tasto destro sulla finestra) o copiare la pagina dei "
         "risultati e premere LOTTO");
  remind(super_enalotto, "SuperEnalotto",
         "copiare la pagina dei risultati e premere SUPER ENALOTTO");
  return reminders;
}

AutoDecision decide(Moment now, const AutoState& before, const Answer& answer,
                    const DrawCalendar& lotto, const DrawCalendar& super_enalotto) {
  AutoDecision decision;
  decision.state = before;
  decision.state.last_run = now;
  weigh_answer(decision, now, answer);
  say_overdue(decision, "lotto", lotto, now, true);
  say_overdue(decision, "superenalotto", super_enalotto, now, false);
  forget_old(decision.state, now);
  for (const std::string& notice : decision.notices)
    decision.log.push_back("avviso: " + notice);
  return decision;
}

}  // namespace trevanto
