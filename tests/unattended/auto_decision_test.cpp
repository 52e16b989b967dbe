// The decision of an unattended run, a pure function of the clock, the archives' draws,
// the server's answer and the state: a table of the moments and answers that matter,
// on the real draws of 2026, then the same runs repeated, which must say nothing twice.
#include "unattended/auto_decision.h"

#include <gtest/gtest.h>

#include "archive/record_format.h"
#include "unattended/auto_run.h"
#include "tests/support/case_name.h"
#include "tests/support/temp_folder.h"

namespace trevanto {
namespace {

using std::chrono::hours;
using std::chrono::minutes;

// The real archive's draws before `first_missing`.
DrawCalendar calendar_before(const char* name, int record_length, DateKey first_missing) {
  const std::string bytes = test::read_file(test::real_archive(name));
  std::vector<DateKey> keys;
  for (std::size_t at = 0; at + record_length <= bytes.size(); at += record_length) {
    const auto date = parse_archive_date_text(std::string_view(bytes).substr(at, 9));
    if (date && date_key(*date) < first_missing)
      keys.push_back(date_key(*date));
  }
  const Game game =
      record_length == kSuperEnalottoRecordLength ? Game::kSuperEnalotto : Game::kLotto;
  return DrawCalendar(game, std::move(keys));
}

// A moment in Rome's time.
Moment rome(int day, int month, int year, int hour, int minute = 0) {
  return rome_moment({day, month, year}, hour, minute);
}

Answer answered(ServerAnswer kind, std::vector<DrawDate> added = {}) {
  Answer answer;
  answer.kind = kind;
  answer.address = "https://example.it/storico.zip";
  answer.reason = "il server non risponde";
  answer.added = std::move(added);
  return answer;
}

struct DecisionCase {
  const char* shows;
  Moment now;
  DateKey lotto_until;  // the Lotto archive holds the real draws before this date
  DateKey super_until;
  Answer answer;
  AutoState before;
  std::vector<std::string> notices;
  std::optional<Moment> not_before;  // what the state keeps
};

class AutoDecisions : public ::testing::TestWithParam<DecisionCase> {};

TEST_P(AutoDecisions, SayWhatIsNewOrLateOnceAndWaitWhenAsked) {
  const DecisionCase& c = GetParam();
  const DrawCalendar lotto = calendar_before("00", kLottoRecordLength11, c.lotto_until);
  const DrawCalendar super = calendar_before("SE", kSuperEnalottoRecordLength, c.super_until);
  const AutoDecision first = decide(c.now, c.before, c.answer, lotto, super);
  EXPECT_EQ(first.notices, c.notices);
  EXPECT_EQ(first.state.not_before, c.not_before);
  EXPECT_EQ(first.state.last_run, c.now);
  // The same run again: nothing said twice.
  Answer again = c.answer;
  if (again.kind == ServerAnswer::kNewDraws)
    again = answered(ServerAnswer::kNotModified);
  const AutoDecision second = decide(c.now, first.state, again, lotto, super);
  EXPECT_TRUE(second.notices.empty()) << second.notices.front();
}

AutoState failing_since(Moment since) {
  AutoState state;
  state.failing_since = since;
  state.last_failure = "il server non risponde";
  return state;
}

const char* const kLateLotto =
    "L'estrazione del Lotto di martedì 18/08 non è ancora nello storico "
    "ufficiale";
const char* const kLateSuper =
    "Manca l'estrazione del SuperEnalotto di martedì 18/08: copiare la "
    "pagina dei risultati e premere SUPER ENALOTTO";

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
                     {"Lotto: aggiunte l'estrazione di martedì 18/08"},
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
        // Summer time starts on Sunday 29 March 2026: noon is 10:00 UTC, not 11:00.
        DecisionCase{"the_week_summer_time_starts__noon_is_Rome_s",
                     Moment{std::chrono::sys_days{std::chrono::March / 29 / 2026}} + hours(10),
                     20260328,
                     20260329,
                     answered(ServerAnswer::kNotModified),
                     {},
                     {"L'estrazione del Lotto di sabato 28/03 non è ancora nello storico "
                      "ufficiale"},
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
        DecisionCase{"a_holiday_draw_moved_to_the_Monday_is_not_late",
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
            {"Lotto: aggiunte le estrazioni di lunedì 17/08, martedì 18/08 e giovedì "
             "20/08",
             // Monday 17 was SuperEnalotto's draw of Saturday 15, a holiday.
             "Manca l'estrazione del SuperEnalotto di lunedì 17/08: copiare la pagina dei "
             "risultati e premere SUPER ENALOTTO",
             kLateSuper},
            std::nullopt},
        DecisionCase{"the_server_asks_to_wait__no_notice",
                     rome(18, 8, 2026, 23, 40),
                     20260818,
                     20260819,
                     [] {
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
                     rome(19, 8, 2026, 23, 40)},
        DecisionCase{"not_found__the_address_may_have_changed",
                     rome(18, 8, 2026, 23, 40),
                     20260818,
                     20260819,
                     [] {
                       Answer answer = answered(ServerAnswer::kMoved);
                       answer.reason = "ha risposto 404 (il file non c'è a questo indirizzo)";
                       return answer;
                     }(),
                     {},
                     {"Lo storico ufficiale del Lotto non si trova più all'indirizzo "
                      "https://example.it/storico.zip (ha risposto 404 (il file non c'è a "
                      "questo indirizzo)): l'indirizzo potrebbe essere cambiato. Indicarne un "
                      "altro con \"Indirizzo dello storico…\" nel menu del tasto destro"},
                     std::nullopt},
        DecisionCase{"no_network__only_the_log",
                     rome(18, 8, 2026, 23, 40),
                     20260818,
                     20260819,
                     answered(ServerAnswer::kUnreachable),
                     {},
                     {},
                     std::nullopt},
        // Archives left behind for years: their weekdays are not today's, and the
        // download, not a notice per draw, is what they need.
        DecisionCase{"archives_years_behind__no_draw_said_late",
                     rome(19, 8, 2026, 12, 0),
                     19400101,
                     20100101,
                     answered(ServerAnswer::kUnreachable),
                     {},
                     {},
                     std::nullopt},
        DecisionCase{"two_days_of_failures__said_once",
                     rome(20, 8, 2026, 23, 40),
                     20260821,
                     20260821,
                     answered(ServerAnswer::kUnreachable),
                     failing_since(rome(18, 8, 2026, 23, 35)),
                     {"Da due giorni lo storico ufficiale del Lotto non si può scaricare: il "
                      "server non risponde"},
                     std::nullopt},
        DecisionCase{"waiting__no_request_made",
                     rome(19, 8, 2026, 8, 0),
                     20260819,
                     20260819,
                     answered(ServerAnswer::kNotAsked),
                     [] {
                       AutoState state;
                       state.not_before = rome(19, 8, 2026, 9, 0);
                       return state;
                     }(),
                     {},
                     rome(19, 8, 2026, 9, 0)}),
    test::CaseName());

// How each answer of the server is weighed: what waits, what blames the address, what
// the next run simply asks again.
TEST(AutoDecision, EachAnswerOfTheServerIsWeighedForWhatItMeans) {
  const Moment now = rome(18, 8, 2026, 23, 40);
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
  const std::pair<FetchedHistory, ServerAnswer> cases[] = {
      {unchanged, ServerAnswer::kNotModified},
      {failed(429, "120"), ServerAnswer::kWaitAsked},
      {failed(503, "Wed, 19 Aug 2026 07:00:00 GMT"), ServerAnswer::kWaitAsked},
      {failed(503), ServerAnswer::kUnreachable},  // no Retry-After: the next run asks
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
    EXPECT_EQ(answer.kind, kind) << fetched.status << " " << fetched.retry_after;
    if (kind == ServerAnswer::kWaitAsked) {
      EXPECT_TRUE(answer.retry_at && *answer.retry_at > now);
    }
  }
  EXPECT_EQ(*retry_moment("120", now), now + std::chrono::seconds(120));
  EXPECT_EQ(*retry_moment("Wed, 19 Aug 2026 07:00:00 GMT", now),
            Moment{std::chrono::sys_days{std::chrono::August / 19 / 2026}} + hours(7));
  EXPECT_FALSE(retry_moment("domani", now));
}

TEST(AutoDecision, ASuccessForgetsTheFailuresAndAWaitIsKeptUntilItEnds) {
  const DrawCalendar lotto = calendar_before("00", kLottoRecordLength11, 20260819);
  AutoState state = failing_since(rome(10, 8, 2026, 23, 35));
  state.failure_said = true;
  state.not_before = rome(19, 8, 2026, 9, 0);
  EXPECT_FALSE(may_ask(rome(19, 8, 2026, 8, 59), state));
  EXPECT_TRUE(may_ask(rome(19, 8, 2026, 9, 0), state));
  const AutoDecision decision =
      decide(rome(19, 8, 2026, 9, 5), state, answered(ServerAnswer::kNotModified), lotto, lotto);
  EXPECT_FALSE(decision.state.failing_since);
  EXPECT_FALSE(decision.state.failure_said);
  EXPECT_FALSE(decision.state.not_before);
  EXPECT_EQ(decision.state.last_outcome, "nessuna estrazione nuova");
}

TEST(AutoState, ReadsBackWhatItWroteAndRefusesAnotherFolderOrADamagedFile) {
  AutoState state;
  state.last_run = rome(18, 8, 2026, 23, 40);
  state.last_outcome = "aggiunte l'estrazione di martedì 18/08";
  state.not_before = rome(19, 8, 2026, 9, 0);
  state.said = {"lotto 20260818", "superenalotto 20260818"};
  const std::string text = format_auto_state(state, "/home/u/Lotto");
  EXPECT_EQ(parse_auto_state(text, "/home/u/Lotto"), state);
  EXPECT_FALSE(parse_auto_state(text, "/home/u/Altro"));
  EXPECT_FALSE(parse_auto_state(text.substr(0, text.size() / 2), "/home/u/Lotto"));
  EXPECT_FALSE(parse_auto_state(std::string(text.size(), '\0'), "/home/u/Lotto"));

  // A damaged file is set aside and never blocks a run.
  test::TempFolder folder;
  test::write_file(auto_state_file(folder.path(), "/home/u/Lotto"), std::string(40, '\0'));
  std::vector<std::string> log;
  EXPECT_EQ(read_auto_state(folder.path(), "/home/u/Lotto", log), AutoState{});
  ASSERT_EQ(log.size(), 1u);
  EXPECT_NE(log[0].find("messo da parte"), std::string::npos);
}

}  // namespace
}  // namespace trevanto
