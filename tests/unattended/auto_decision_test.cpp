// The decision of an unattended run, a pure function of the clock, the archives' draws,
// the server's answer and the state: a table of the moments and answers that matter,
// on the real draws of 2026, then the same runs repeated, which must say nothing twice;
// then the waits, the address, the history that stops, the state that is lost.
#include "unattended/auto_decision.h"

#include <gtest/gtest.h>

#include "archive/record_format.h"
#include "tests/support/case_name.h"
#include "tests/support/temp_folder.h"
#include "unattended/auto_notices.h"
#include "unattended/auto_run.h"

namespace trevanto {
namespace {

using std::chrono::hours;
using std::chrono::minutes;

// The real archive's draws before `first_missing`, but for `left_out`.
DrawCalendar calendar_before(const char* name, int record_length, DateKey first_missing,
                             std::vector<DateKey> left_out = {}) {
  // Steps through the archive record by record and parses the date text at the start of each; a
  // record whose date does not parse is skipped. A key is kept when it is before first_missing,
  // not below the fixed starting key and not in left_out, so the calendar holds the real draws up
  // to just before first_missing, with gaps where left_out asks for them.
  const std::string bytes = test::read_file(test::real_archive(name));
  std::vector<DateKey> keys;
  for (std::size_t at = 0; at + record_length <= bytes.size(); at += record_length) {
    const auto date = parse_archive_date_text(std::string_view(bytes).substr(at, 9));
    if (date && date_key(*date) < first_missing && date_key(*date) >= 20250101 &&
        std::find(left_out.begin(), left_out.end(), date_key(*date)) == left_out.end())
      keys.push_back(date_key(*date));
  }
  // The game is chosen by record length alone: the SuperEnalotto length gives a SuperEnalotto
  // calendar, and any other length gives a Lotto one.
  const Game game =
      record_length == kSuperEnalottoRecordLength ? Game::kSuperEnalotto : Game::kLotto;
  return DrawCalendar(game, std::move(keys));
}

// Lotto calendar from archive "00" cut at first_missing; super_before does the same for "SE".
DrawCalendar lotto_before(DateKey first_missing, std::vector<DateKey> left_out = {}) {
  return calendar_before("00", kLottoRecordLength11, first_missing, std::move(left_out));
}
DrawCalendar super_before(DateKey first_missing, std::vector<DateKey> left_out = {}) {
  return calendar_before("SE", kSuperEnalottoRecordLength, first_missing, std::move(left_out));
}

// A moment in Rome's time.
Moment rome(int day, int month, int year, int hour, int minute = 0) {
  // Cases are written in Rome's wall-clock time and turned into a Moment by rome_moment, so rows
  // near a summer-time change can be checked against the UTC moments built by hand below.
  return rome_moment({day, month, year}, hour, minute);
}

// Every answer carries the same address and reason text; rows that check those texts overwrite
// them after the call, as the lambdas in the table do.
Answer answered(ServerAnswer kind, std::vector<DrawDate> added = {}) {
  Answer answer;
  answer.kind = kind;
  answer.address = "https://example.it/storico.zip";
  answer.reason = "il server non risponde";
  answer.added = std::move(added);
  return answer;
}

// One row of the table: the clock, each archive given by the key before which its real draws are
// kept, the server's answer and the state before the run. It then lists the notices, the kept
// not_before and the run's end expected from decide; end defaults to done.
struct DecisionCase {
  const char* shows;
  Moment now;
  DateKey lotto_until;  // the Lotto archive holds the real draws before this date
  DateKey super_until;
  Answer answer;
  AutoState before;
  std::vector<std::string> notices;
  std::optional<Moment> not_before;  // what the state keeps
  RunEnd end = RunEnd::kDone;
};

class AutoDecisions : public ::testing::TestWithParam<DecisionCase> {};

TEST_P(AutoDecisions, SayWhatIsNewOrLateOnceAndWaitWhenAsked) {
  const DecisionCase& c = GetParam();
  const DrawCalendar lotto = lotto_before(c.lotto_until);
  const DrawCalendar super = super_before(c.super_until);
  // decide gets the clock, the prior state, the answer and both calendars, and returns notices,
  // the next state and the run's end; every run must stamp last_run with now.
  const AutoDecision first = decide(c.now, c.before, c.answer, lotto, super);
  EXPECT_EQ(first.notices, c.notices);
  EXPECT_EQ(first.state.not_before, c.not_before);
  EXPECT_EQ(first.state.last_run, c.now);
  EXPECT_EQ(first.end, c.end);
  // The same run again: nothing said twice.
  Answer again = c.answer;
  // A second NewDraws answer would report the same draws as added again, so the repeat is given
  // NotModified. The draws are stored by then, and only the state decides what stays unsaid.
  if (again.kind == ServerAnswer::kNewDraws)
    again = answered(ServerAnswer::kNotModified);
  const AutoDecision second = decide(c.now, first.state, again, lotto, super);
  // The streamed front() is evaluated only when the expectation fails, that is, when the list is
  // not empty.
  EXPECT_TRUE(second.notices.empty()) << second.notices.front();
}

// A state already failing since `since`, with the reason that the failure notice quotes.
AutoState failing_since(Moment since) {
  AutoState state;
  state.failing_since = since;
  state.last_failure = "il server non risponde";
  return state;
}

// Expected late notices for one draw: the Lotto text offers waiting for the next history update or
// copying the results, while the SuperEnalotto text offers only copying.
const char* const kLateLotto =
    "L'estrazione del Lotto di martedì 18/08 non è ancora nello storico ufficiale: arriverà "
    "con un prossimo aggiornamento, o copiare la pagina dei risultati e premere LOTTO.";
const char* const kLateSuper =
    "Manca l'estrazione del SuperEnalotto di martedì 18/08: copiare la pagina dei risultati e "
    "premere SUPER ENALOTTO.";

// Rows cover the minutes around a draw evening, the noon after a draw when it turns late, a start
// of summer time, a holiday draw moved to Monday, each failing answer of the server, a wait
// already kept and an archive folder that vanished. The fourth and fifth rows differ only in the
// answer, so an unreachable server leaves the Lotto lateness unsaid.
INSTANTIATE_TEST_SUITE_P(
    Runs, AutoDecisions,
    ::testing::Values(
        // The evening run of a draw day, just before and after the history changes.
        DecisionCase{"23_29_on_a_draw_day__not_changed_and_nothing_late",
                     rome(18, 8, 2026, 23, 29),
                     20260818,
                     20260819,
                     answered(ServerAnswer::kNotModified),
                     {},
                     {},
                     std::nullopt},
        DecisionCase{"23_31_on_a_draw_day__the_new_draw_said",
                     rome(18, 8, 2026, 23, 31),
                     20260819,
                     20260819,
                     answered(ServerAnswer::kNewDraws, {{18, 8, 2026}}),
                     {},
                     {"Lotto: aggiunta l'estrazione di martedì 18/08."},
                     std::nullopt},
        DecisionCase{"the_next_morning_the_draw_is_not_yet_late",
                     rome(19, 8, 2026, 11, 59),
                     20260818,
                     20260818,
                     answered(ServerAnswer::kNotModified),
                     {},
                     {},
                     std::nullopt},
        DecisionCase{"from_noon_after_it_a_draw_is_late_for_both_games",
                     rome(19, 8, 2026, 12, 0),
                     20260818,
                     20260818,
                     answered(ServerAnswer::kNotModified),
                     {},
                     {kLateLotto, kLateSuper},
                     std::nullopt},
        // The history was never asked: it is not blamed for the network.
        DecisionCase{"the_server_not_reached__only_SuperEnalotto_said_late",
                     rome(19, 8, 2026, 12, 0),
                     20260818,
                     20260818,
                     answered(ServerAnswer::kUnreachable),
                     {},
                     {kLateSuper},
                     std::nullopt,
                     RunEnd::kTemporaryFailure},
        // Summer time starts on Sunday 29 March 2026: noon is 10:00 UTC, not 11:00.
        DecisionCase{"the_week_summer_time_starts__noon_is_Rome_s",
                     Moment{std::chrono::sys_days{std::chrono::March / 29 / 2026}} + hours(10),
                     20260328,
                     20260329,
                     answered(ServerAnswer::kNotModified),
                     {},
                     {"L'estrazione del Lotto di sabato 28/03 non è ancora nello storico "
                      "ufficiale: arriverà con un prossimo aggiornamento, o copiare la pagina "
                      "dei risultati e premere LOTTO."},
                     std::nullopt},
        DecisionCase{
            "a_minute_before_Rome_s_noon_in_summer_time",
            Moment{std::chrono::sys_days{std::chrono::March / 29 / 2026}} + hours(9) + minutes(59),
            20260328,
            20260329,
            answered(ServerAnswer::kNotModified),
            {},
            {},
            std::nullopt},
        // Ferragosto 2026 was a Saturday: its draw moved to Monday 17.
        DecisionCase{"a_holiday_draw_moved_to_the_Monday_is_not_late_before_its_noon",
                     rome(17, 8, 2026, 9, 0),
                     20260815,
                     20260815,
                     answered(ServerAnswer::kNotModified),
                     {},
                     {},
                     std::nullopt},
        DecisionCase{"a_Sunday_morning_with_Saturday_s_draw_stored",
                     rome(9, 8, 2026, 9, 0),
                     20260809,
                     20260809,
                     answered(ServerAnswer::kNothingNew),
                     {},
                     {},
                     std::nullopt},
        DecisionCase{
            "a_machine_off_for_a_week__the_history_fills_Lotto__SuperEnalotto_late",
            rome(21, 8, 2026, 9, 0),
            20260821,
            20260815,
            answered(ServerAnswer::kNewDraws, {{17, 8, 2026}, {18, 8, 2026}, {20, 8, 2026}}),
            {},
            {"Lotto: aggiunte le estrazioni di lunedì 17/08, martedì 18/08 e giovedì 20/08.",
             // Monday 17 was SuperEnalotto's draw of Saturday 15, a holiday: one line.
             "Mancano le estrazioni del SuperEnalotto di lunedì 17/08 e martedì 18/08: copiare "
             "le pagine dei risultati e premere SUPER ENALOTTO."},
            std::nullopt},
        DecisionCase{"the_server_asks_to_wait__no_notice",
                     rome(18, 8, 2026, 23, 40),
                     20260818,
                     20260819,
                     [] {
                       // The expected not_before of this row is this same retry_at, so the moment
                       // the server asks for is kept as the wait, with no notice.
                       Answer answer = answered(ServerAnswer::kWaitAsked);
                       answer.retry_at = rome(19, 8, 2026, 9, 0);
                       return answer;
                     }(),
                     {},
                     {},
                     rome(19, 8, 2026, 9, 0)},
        DecisionCase{"forbidden__no_request_for_a_day",
                     rome(18, 8, 2026, 23, 40),
                     20260818,
                     20260819,
                     answered(ServerAnswer::kForbidden),
                     {},
                     {},
                     rome(19, 8, 2026, 23, 40),
                     RunEnd::kTemporaryFailure},
        DecisionCase{"not_found__the_address_may_have_changed",
                     rome(18, 8, 2026, 23, 40),
                     20260818,
                     20260819,
                     [] {
                       // The reason is quoted at the end of the address notice, after the hint
                       // about the context menu and the schedule command.
                       Answer answer = answered(ServerAnswer::kMoved);
                       answer.reason =
                           "Il server example.it ha risposto 404 (il file non c'è a questo "
                           "indirizzo) per \"https://example.it/storico.zip\"";
                       return answer;
                     }(),
                     {},
                     {"L'indirizzo dello storico ufficiale del Lotto potrebbe essere cambiato: "
                      "indicarne un altro con \"Indirizzo dello storico…\" nel menu del tasto "
                      "destro, o con trevanto-cli schedule on --url INDIRIZZO. Il server "
                      "example.it ha risposto 404 (il file non c'è a questo indirizzo) per "
                      "\"https://example.it/storico.zip\"."},
                     std::nullopt,
                     RunEnd::kLastingFailure},
        DecisionCase{"no_network__only_the_log",
                     rome(18, 8, 2026, 23, 40),
                     20260818,
                     20260819,
                     answered(ServerAnswer::kUnreachable),
                     {},
                     {},
                     std::nullopt,
                     RunEnd::kTemporaryFailure},
        DecisionCase{"two_days_of_failures__said_once",
                     rome(20, 8, 2026, 23, 40),
                     20260821,
                     20260821,
                     answered(ServerAnswer::kUnreachable),
                     failing_since(rome(18, 8, 2026, 23, 35)),
                     {"Da due giorni lo storico ufficiale del Lotto non si può scaricare: il "
                      "server non risponde."},
                     std::nullopt,
                     RunEnd::kTemporaryFailure},
        DecisionCase{"waiting__no_request_made",
                     rome(19, 8, 2026, 8, 0),
                     20260819,
                     20260819,
                     answered(ServerAnswer::kNotAsked),
                     [] {
                       // A state still waiting: the answer NotAsked means no request was made, and
                       // decide must keep not_before unchanged and say nothing.
                       AutoState state;
                       state.not_before = rome(19, 8, 2026, 9, 0);
                       return state;
                     }(),
                     {},
                     rome(19, 8, 2026, 9, 0)},
        DecisionCase{"the_folder_is_gone__said_and_a_failure",
                     rome(19, 8, 2026, 9, 0),
                     20260819,
                     20260819,
                     [] {
                       // The folder carried by the answer is quoted at the end of the notice, and
                       // the run ends as a lasting failure.
                       Answer answer = answered(ServerAnswer::kNoFolder);
                       answer.folder = "/media/chiavetta/Lotto";
                       return answer;
                     }(),
                     {},
                     {"L'aggiornamento automatico è fermo: la cartella degli archivi non c'è "
                      "più (rinominata, spostata o su un disco scollegato). Sceglierne "
                      "un'altra o spegnerlo (\"Aggiorna da solo dopo ogni estrazione\"). La "
                      "cartella era \"/media/chiavetta/Lotto\"."},
                     std::nullopt,
                     RunEnd::kLastingFailure}),
    test::CaseName());

// Both archives lack one draw while a newer one is stored after it, so the missing draw sits
// inside the calendar rather than at its end; it is still said, Lotto first and SuperEnalotto
// second.
TEST(AutoDecision, AGapBeforeANewerDrawIsSaidOnce) {
  // Thursday 20 August missing, Friday 21 stored.
  const DrawCalendar lotto = lotto_before(20260822, {20260820});
  const DrawCalendar super = super_before(20260822, {20260820});
  const AutoDecision decision =
      decide(rome(22, 8, 2026, 13, 0), {}, answered(ServerAnswer::kNotModified), lotto, super);
  ASSERT_EQ(decision.notices.size(), 2u);
  EXPECT_TRUE(decision.notices[0].starts_with(
      "L'estrazione del Lotto di giovedì 20/08 non è ancora nello storico ufficiale"));
  EXPECT_TRUE(
      decision.notices[1].starts_with("Manca l'estrazione del SuperEnalotto di giovedì 20/08:"));
}

TEST(AutoDecision, SuperEnalottoRemindersFollowTheGameAndCanBeSwitchedOff) {
  const DrawCalendar lotto = lotto_before(20260819);
  // An archive ending 31 January 2026 a month later: the holiday Mondays before are
  // stored; no Monday after is named, the real Tuesdays, Thursdays, Fridays and
  // Saturdays are.
  const DrawCalendar super = super_before(20260201);
  // SuperEnalotto's archive ends a month before the clock: the late notice gives the count and the
  // first and last of the missing draws instead of listing them all.
  const AutoDecision told =
      decide(rome(1, 3, 2026, 13, 0), {}, answered(ServerAnswer::kNotModified), lotto, super);
  ASSERT_FALSE(told.notices.empty());
  EXPECT_TRUE(told.notices.back().starts_with(
      "Mancano 16 estrazioni del SuperEnalotto, da martedì 03/02 a sabato 28/02: copiare le "
      "pagine dei risultati e premere SUPER ENALOTTO."))
      << told.notices.back();
  // The draws moved to Mondays by Christmas and New Year are named, each once.
  const AutoDecision holidays =
      decide(rome(31, 12, 2025, 13, 0), {}, answered(ServerAnswer::kNotModified),
             lotto_before(20251231), super_before(20251221));
  // When only a few draws are missing they are listed one by one, with the Monday holiday draws
  // among them.
  ASSERT_FALSE(holidays.notices.empty());
  EXPECT_TRUE(holidays.notices.back().starts_with(
      "Mancano le estrazioni del SuperEnalotto di lunedì 22/12, martedì 23/12, sabato 27/12, "
      "lunedì 29/12 e martedì 30/12:"))
      << holidays.notices.back();
  // The last argument, {false}, must leave every notice free of SuperEnalotto.
  const AutoDecision quiet = decide(rome(1, 3, 2026, 13, 0), {},
                                    answered(ServerAnswer::kNotModified), lotto, super, {false});
  for (const std::string& notice : quiet.notices)
    EXPECT_EQ(notice.find("SuperEnalotto"), std::string::npos) << notice;
}

TEST(AutoDecision, AHistoryThatStopsGrowingIsSaidOnce) {
  // The history's newest draw is Tuesday 18 August; by Friday 21 at 13:00 the draw of
  // Thursday 20 has been due for more than a day.
  const DrawCalendar lotto = lotto_before(20260819);
  const DrawCalendar super = super_before(20260822);
  // history_newest is the newest draw the answer reports for the history; here it stops before the
  // draw that the clock makes due.
  Answer answer = answered(ServerAnswer::kNotModified);
  answer.history_newest = DrawDate{18, 8, 2026};
  // First run with an empty state: the missing Lotto draw is said only as late, in the usual text.
  const AutoDecision late = decide(rome(21, 8, 2026, 13, 0), {}, answer, lotto, super);
  ASSERT_EQ(late.notices.size(), 1u);
  EXPECT_EQ(late.notices[0],
            "L'estrazione del Lotto di giovedì 20/08 non è ancora nello storico ufficiale: "
            "arriverà con un prossimo aggiornamento, o copiare la pagina dei risultati e "
            "premere LOTTO.");
  // A day later, given the first run's state and the same history_newest, the notice turns to
  // doubting that the history is still updated.
  const AutoDecision stalled = decide(rome(22, 8, 2026, 13, 0), late.state, answer, lotto, super);
  ASSERT_EQ(stalled.notices.size(), 1u);
  EXPECT_TRUE(stalled.notices[0].starts_with(
      "Lo storico ufficiale del Lotto non ha ancora l'estrazione di giovedì 20/08: forse non "
      "viene più aggiornato"))
      << stalled.notices[0];
  // Later that day, with the state from the second run, nothing is said.
  EXPECT_TRUE(
      decide(rome(22, 8, 2026, 23, 0), stalled.state, answer, lotto, super).notices.empty());
}

// How each answer of the server is weighed: what waits, what blames the address, what
// the next run simply asks again.
TEST(AutoDecision, EachAnswerOfTheServerIsWeighedForWhatItMeans) {
  const Moment now = rome(18, 8, 2026, 23, 40);
  // Builds a failed fetch from a status, the raw Retry-After text, whether a web page came back
  // instead of the history, and whether the failure came from the server rather than this machine.
  auto failed = [](long status, std::string retry_after = {}, bool web_page = false,
                   bool from_the_server = true) {
    FetchedHistory fetched;
    fetched.outcome = FetchedHistory::Outcome::kFailed;
    fetched.status = status;
    fetched.retry_after = std::move(retry_after);
    fetched.web_page = web_page;
    fetched.from_the_server = from_the_server;
    return fetched;
  };
  FetchedHistory unchanged;
  unchanged.outcome = FetchedHistory::Outcome::kUnchanged;
  // A Retry-After is followed only with 429 or 503, and only when it parses within the bound.
  // Without one, 429 is a plain failure while 503 counts as unreachable. 403 forbids; 404, 410 and
  // a web page blame the address; status 0 from the server is unreachable.
  const std::pair<FetchedHistory, ServerAnswer> cases[] = {
      {unchanged, ServerAnswer::kNotModified},
      {failed(429, "120"), ServerAnswer::kWaitAsked},
      {failed(503, "Wed, 19 Aug 2026 07:00:00 GMT"), ServerAnswer::kWaitAsked},
      {failed(503), ServerAnswer::kUnreachable},               // no Retry-After: the next run asks
      {failed(503, "999999999"), ServerAnswer::kUnreachable},  // too long: not followed
      {failed(429), ServerAnswer::kFailed},
      {failed(403), ServerAnswer::kForbidden},
      {failed(404), ServerAnswer::kMoved},
      {failed(410), ServerAnswer::kMoved},
      {failed(200, "", true), ServerAnswer::kMoved},  // a web page, not the history
      {failed(0), ServerAnswer::kUnreachable},        // no network, no answer in time
      {failed(500), ServerAnswer::kUnreachable},
      {failed(0, "", false, false), ServerAnswer::kFailed},  // this machine's disk
  };
  for (const auto& [fetched, kind] : cases) {
    const Answer answer = answer_of(fetched, now, "https://example.it/storico.zip");
    // The status and header are streamed so that a failing row can be told apart.
    EXPECT_EQ(answer.kind, kind) << fetched.status << " " << fetched.retry_after;
    if (kind == ServerAnswer::kWaitAsked) {
      // Every wait that is followed must end after now.
      EXPECT_TRUE(answer.retry_at && *answer.retry_at > now);
    }
  }
  // A failure on this machine is flagged failed_here as well as being mapped to kFailed.
  EXPECT_TRUE(answer_of(failed(0, "", false, false), now, "x").failed_here);
}

TEST(AutoDecision, EveryWaitIsBoundedAndAClockPutBackNeverLengthensOne) {
  const Moment now = rome(18, 8, 2026, 23, 40);
  // Retry-After is read either as seconds from now, where 120 gives now plus 120 seconds, or as an
  // HTTP date taken as UTC.
  EXPECT_EQ(retry_after_of("120", now).at, now + std::chrono::seconds(120));
  EXPECT_EQ(retry_after_of("Wed, 19 Aug 2026 07:00:00 GMT", now).at,
            Moment{std::chrono::sys_days{std::chrono::August / 19 / 2026}} + hours(7));
  struct Refused {
    const char* shows;
    const char* header;
  };
  // Each header is refused and flagged out_of_range, with no wait: eight days, 691200 = 8 × 86400
  // seconds, already lies beyond the bound, as do overflowing digit strings and a far-future date.
  for (const Refused& c : {
           Refused{"years of seconds", "999999999"},
           Refused{"more digits than any number", "99999999999999999999999"},
           Refused{"a date in year 9999", "Fri, 31 Dec 9999 23:59:59 GMT"},
           Refused{"eight days", "691200"},
       }) {
    const RetryAfter retry = retry_after_of(c.header, now);
    EXPECT_FALSE(retry.at) << c.shows;
    EXPECT_TRUE(retry.out_of_range) << c.shows;
  }
  // An hour of 99999999 is no date at all.
  EXPECT_FALSE(retry_after_of("Wed, 19 Aug 2026 99999999:00:00 GMT", now).at);
  // A word that is neither seconds nor a date gives no wait.
  EXPECT_FALSE(retry_after_of("domani", now).at);

  // A wait ignored is said once.
  Answer too_long = answered(ServerAnswer::kUnreachable);
  too_long.ignored_wait = "999999999";
  const DrawCalendar lotto = lotto_before(20260819);
  // An ignored wait is said once, citing the seven-day bound, and keeps no not_before; the same
  // answer an hour later, with the returned state, says nothing.
  const AutoDecision said = decide(now, {}, too_long, lotto, lotto);
  ASSERT_EQ(said.notices.size(), 1u);
  EXPECT_TRUE(
      said.notices[0].starts_with("Il server dello storico ha chiesto di aspettare più di "
                                  "7 giorni"));
  EXPECT_FALSE(said.state.not_before);
  EXPECT_TRUE(decide(now + hours(1), said.state, too_long, lotto, lotto).notices.empty());

  // A 403 while the clock was a year ahead, then the clock put right: a day at most.
  AutoState ahead;
  // With not_before a year and a day ahead and waited_from a year ahead, the clock put back cannot
  // stretch the wait: the expected end is now plus the 24 hours between the two.
  ahead.not_before = now + hours(24 * 365 + 24);
  ahead.waited_from = now + hours(24 * 365);
  EXPECT_EQ(wait_until(now, ahead), now + hours(24));
  // A wait kept from elsewhere never lasts beyond the longest.
  AutoState far;
  far.not_before = now + hours(24 * 300);
  // A kept wait of 300 days is cut to now plus kLongestWait, and a state with no wait gives none.
  EXPECT_EQ(wait_until(now, far), now + kLongestWait);
  EXPECT_FALSE(wait_until(now, AutoState{}));
}

TEST(AutoDecision, ASuccessForgetsTheFailuresTheWaitAndTheAddressAlreadySaid) {
  const DrawCalendar lotto = lotto_before(20260819);
  // A failure already said and a wait until 9:00: may_ask is false one minute before and true at
  // 9:00 itself, so the bound is inclusive.
  AutoState state = failing_since(rome(10, 8, 2026, 23, 35));
  state.failure_said = true;
  state.not_before = rome(19, 8, 2026, 9, 0);
  EXPECT_FALSE(may_ask(rome(19, 8, 2026, 8, 59), state));
  EXPECT_TRUE(may_ask(rome(19, 8, 2026, 9, 0), state));
  const AutoDecision decision =
      decide(rome(19, 8, 2026, 9, 5), state, answered(ServerAnswer::kNotModified), lotto, lotto);
  // After a NotModified answer, the failure, its said flag and the wait are all cleared, and the
  // outcome text and last_success record this run.
  EXPECT_FALSE(decision.state.failing_since);
  EXPECT_FALSE(decision.state.failure_said);
  EXPECT_FALSE(decision.state.not_before);
  EXPECT_EQ(decision.state.last_outcome, "nessuna estrazione nuova");
  EXPECT_EQ(decision.state.last_success, rome(19, 8, 2026, 9, 5));

  // 404, a success, 404 again: the address is said again.
  const Answer moved = answered(ServerAnswer::kMoved);
  // Each run is given the previous state, so the address notice after the success proves that the
  // success forgot the address was already said.
  const AutoDecision first = decide(rome(19, 8, 2026, 10, 0), {}, moved, lotto, lotto);
  EXPECT_EQ(first.notices.size(), 1u);
  const AutoDecision fine = decide(rome(19, 8, 2026, 11, 0), first.state,
                                   answered(ServerAnswer::kNotModified), lotto, lotto);
  const AutoDecision again = decide(rome(19, 8, 2026, 12, 0), fine.state, moved, lotto, lotto);
  ASSERT_EQ(again.notices.size(), 1u);
  EXPECT_TRUE(again.notices[0].starts_with("L'indirizzo dello storico"));
}

TEST(AutoDecision, ALostStateSaysNothingAgain) {
  const DrawCalendar lotto = lotto_before(20260818);
  const DrawCalendar super = super_before(20260818);
  const Moment now = rome(21, 8, 2026, 13, 0);
  // Both games are late here, one notice each.
  const AutoDecision first = decide(now, {}, answered(ServerAnswer::kNotModified), lotto, super);
  ASSERT_EQ(first.notices.size(), 2u);
  // The state file was damaged: what can be known now is taken as said.
  const AutoState fresh = assume_said({}, lotto, super, now);
  EXPECT_TRUE(decide(now + hours(10), fresh, answered(ServerAnswer::kNotModified), lotto, super)
                  .notices.empty());
}

TEST(AutoNotices, EachFitsTheNotificationAreaAndTheRestGoesToTheLog) {
  const std::vector<std::string> one = {"Lotto: aggiunta l'estrazione di martedì 18/08."};
  // A single notice that fits passes unchanged.
  EXPECT_EQ(desktop_text(one, kTrayLimit), one[0]);
  std::vector<std::string> many;
  for (int i = 0; i < 9; ++i)
    many.push_back(address_moved_notice("Il server example.it ha risposto 404 per \"https://" +
                                        std::string(200, 'x') + "\""));
  // Nine long notices are summed up within kTrayLimit bytes: the count, the start of the first
  // notice and a pointer to auto.log for the rest.
  const std::string shown = desktop_text(many, kTrayLimit);
  EXPECT_LE(shown.size(), kTrayLimit);
  EXPECT_TRUE(
      shown.starts_with("9 avvisi di TREVANTO. L'indirizzo dello storico ufficiale del "
                        "Lotto potrebbe essere cambiato:"))
      << shown;
  EXPECT_TRUE(shown.ends_with("Il resto nel registro (auto.log).")) << shown;
  // Every notice's first sentence fits alone.
  for (const std::string& notice :
       {address_moved_notice("x"), folder_gone_notice(std::string(300, 'c')),
        no_archive_notice(std::string(300, 'c')), ignored_wait_notice("9")})
    EXPECT_LE(notice.find(". "), kTrayLimit) << notice;
}

TEST(AutoState, ReadsBackWhatItWroteAndRefusesAnotherFolderOrADamagedFile) {
  AutoState state;
  state.last_run = rome(18, 8, 2026, 23, 40);
  state.last_outcome = "aggiunta l'estrazione di martedì 18/08";
  state.not_before = rome(19, 8, 2026, 9, 0);
  state.waited_from = rome(18, 8, 2026, 23, 40);
  state.said_up_to = {{"lotto", 20260818}, {"superenalotto", 20260818}};
  state.said = {"conflitto 1 20260818"};
  state.copy_checksum = "12345";
  // short_dates packs the keys, and dates_of_short must give the same list back, old dates
  // included.
  state.copy_dates = short_dates({19390107, 19390114, 19450105, 20260818});
  // The text is bound to the folder it was written for; parsing it back with the same folder gives
  // an equal state.
  const std::string text = format_auto_state(state, "/home/u/Lotto");
  EXPECT_EQ(parse_auto_state(text, "/home/u/Lotto"), state);
  EXPECT_EQ(dates_of_short(state.copy_dates),
            (std::vector<DateKey>{19390107, 19390114, 19450105, 20260818}));
  // Another folder, a text cut in half and a text of NUL bytes each give no state.
  EXPECT_FALSE(parse_auto_state(text, "/home/u/Altro"));
  EXPECT_FALSE(parse_auto_state(text.substr(0, text.size() / 2), "/home/u/Lotto"));
  EXPECT_FALSE(parse_auto_state(std::string(text.size(), '\0'), "/home/u/Lotto"));

  // A damaged file is set aside and never blocks a run.
  test::TempFolder folder;
  // Forty NUL bytes at the state file's path: reading returns the default state, flags it lost and
  // logs one line saying the file was set aside.
  test::write_file(auto_state_file(folder.path(), "/home/u/Lotto"), std::string(40, '\0'));
  std::vector<std::string> log;
  const ReadState read = read_auto_state(folder.path(), "/home/u/Lotto", log);
  EXPECT_EQ(read.state, AutoState{});
  EXPECT_TRUE(read.lost);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_NE(log[0].find("messo da parte"), std::string::npos);
}

}  // namespace
}  // namespace trevanto
