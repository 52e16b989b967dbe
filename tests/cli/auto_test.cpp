// trevanto-cli auto end to end, against a web server on the loopback address and a
// clock the test sets: the first run fills the gaps and says so once, a run with
// nothing new touches nothing and prints nothing, a late draw is said once, the
// server's Retry-After holds across runs, and a folder another import holds ends the
// run quietly.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <sstream>

#include "archive/folder_lock.h"
#include "archive/record_format.h"
#include "archive/utf8_text.h"
#include "tests/support/cli_run.h"
#include "tests/support/http_test_server.h"
#include "tests/support/temp_folder.h"
#include "unattended/auto_state.h"
#include "unattended/rome_time.h"

namespace trevanto {
namespace {

namespace fs = std::filesystem;

// Points an XDG folder of the user at a folder of the test while the object lives.
class UserFolderAt {
 public:
  UserFolderAt(const char* variable, const fs::path& folder) : variable_(variable) {
#ifdef _WIN32
    _putenv_s("LOCALAPPDATA", folder.string().c_str());
#else
    setenv(variable, folder.c_str(), 1);
#endif
  }
  ~UserFolderAt() {
#ifdef _WIN32
    _putenv_s("LOCALAPPDATA", "");
#else
    unsetenv(variable_);
#endif
  }
  UserFolderAt(const UserFolderAt&) = delete;
  UserFolderAt& operator=(const UserFolderAt&) = delete;

 private:
  const char* variable_;
};

// A file's bytes and time, to tell whether a run touched it.
using Snapshot = std::map<std::string, std::pair<std::string, fs::file_time_type>>;

Snapshot snapshot(const fs::path& folder) {
  Snapshot files;
  for (const auto& entry : fs::directory_iterator(folder)) {
    files[entry.path().filename().string()] = {test::read_file(entry.path()),
                                               fs::last_write_time(entry.path())};
  }
  return files;
}

std::string records_before(const std::string& bytes, int length, DateKey first_missing) {
  std::size_t at = 0;
  for (; at + length <= bytes.size(); at += length) {
    const auto date = parse_archive_date_text(std::string_view(bytes).substr(at, 9));
    if (date && date_key(*date) >= first_missing)
      break;
  }
  return bytes.substr(0, at);
}

class Auto : public ::testing::Test {
 protected:
  void SetUp() override {
    lotto = test::read_file(test::real_archive("00"));
    folder.write("00", records_before(lotto, kLottoRecordLength11, 20260811));
    folder.write("SE", records_before(test::read_file(test::real_archive("SE")),
                                      kSuperEnalottoRecordLength, 20260820));
    history.headers = {{"ETag", "\"storico-1\""}};
    history.body = test::stored_zip("storico.txt", test::official_history_of(lotto));
    server.route("/storico.zip", history);
  }

  test::CliRun run_at(Moment now, std::vector<std::string> more = {}) {
    return run_on(folder.path().string(), now, std::move(more));
  }
  // A run on the folder as `spelt`, from the folder's parent.
  test::CliRun run_on(const std::string& spelt, Moment now, std::vector<std::string> more = {}) {
    std::vector<std::string> args{"--folder", spelt, "auto", "--url", server.url("/storico.zip")};
    args.insert(args.end(), more.begin(), more.end());
    std::istringstream in;
    std::ostringstream out, err;
    const int status = run_cli(args, folder.path().parent_path(), in, out, err, false, now);
    return {status, out.str(), err.str()};
  }
  // Where the saved history is kept (on Windows, beside the state).
  fs::path cache_folder() const {
#ifdef _WIN32
    return user / "state" / "trevanto";
#else
    return user / "cache" / "trevanto";
#endif
  }
  std::string log() const {
    return test::read_file(user / "state" / "trevanto" / kAutoLogName);
  }
  void forget_the_runs() {
    fs::remove_all(user / "state");
    fs::remove_all(user / "cache");
  }

  std::string lotto;
  test::TestResponse history;  // the official history, as the server gives it
  test::TempFolder folder;
  test::TempFolder user;
  UserFolderAt cache{"XDG_CACHE_HOME", user / "cache"};
  UserFolderAt state{"XDG_STATE_HOME", user / "state"};
  test::HttpTestServer server;
};

TEST_F(Auto, FillsTheGapsOnceThenTouchesNothingWhileNothingChanges) {
  // Saturday 22 August 2026 at 13:00: the SuperEnalotto draws of Thursday and Friday are
  // late (no history brings them).
  const test::CliRun first = run_at(rome_moment({22, 8, 2026}, 13, 0));
  EXPECT_EQ(first.status, 0) << first.err;
  EXPECT_EQ(first.out,
            "Lotto: aggiunte 7 estrazioni, da martedì 11/08 a venerdì 21/08.\n"
            "Mancano le estrazioni del SuperEnalotto di giovedì 20/08 e venerdì 21/08: "
            "copiare le pagine dei risultati e premere SUPER ENALOTTO.\n");
  EXPECT_TRUE(folder.read("00") == lotto);

  // The same evening: the server is asked whether the history changed, it did not, and
  // nothing of the folder is touched, nothing is said.
  const Snapshot before = snapshot(folder.path());
  const test::CliRun second = run_at(rome_moment({22, 8, 2026}, 23, 40));
  EXPECT_EQ(second.status, 0) << second.err;
  EXPECT_EQ(second.out, "");
  EXPECT_NE(server.requests().back().find("If-None-Match: \"storico-1\""), std::string::npos);
  EXPECT_TRUE(snapshot(folder.path()) == before);

  // The log and the state are where the user looks for them.
  const std::string log = test::read_file(user / "state" / "trevanto" / kAutoLogName);
  EXPECT_NE(log.find("lo storico non è cambiato (304)"), std::string::npos) << log;
}

TEST_F(Auto, ObeysRetryAfterAcrossRuns) {
  test::TestResponse busy{429, {{"Retry-After", "3600"}}, "", {}};
  server.route("/storico.zip", busy);
  const Moment evening = rome_moment({22, 8, 2026}, 23, 35);
  EXPECT_EQ(run_at(evening).status, 0);
  const std::size_t asked = server.requests().size();
  EXPECT_EQ(asked, 1u);
  // Half an hour later no request is made; past the hour, one is.
  run_at(evening + std::chrono::minutes(30));
  EXPECT_EQ(server.requests().size(), asked);
  run_at(evening + std::chrono::minutes(61));
  EXPECT_EQ(server.requests().size(), asked + 1);

  // A day-long wait; a download the user starts does not wait, says until when the
  // server asked to, and its answer ends the wait for the unattended runs too.
  server.route("/storico.zip", history);
  server.answer_once("/storico.zip", {503, {{"Retry-After", "86400"}}, "", {}});
  const Moment night = evening + std::chrono::hours(3);
  run_at(night);
  std::istringstream in;
  std::ostringstream out, err;
  EXPECT_EQ(
      run_cli({"--folder", folder.path().string(), "download", "--url", server.url("/storico.zip")},
              folder.path(), in, out, err, false, night + std::chrono::minutes(5)),
      0)
      << err.str();
  EXPECT_NE((out.str() + err.str()).find("il server ha chiesto agli aggiornamenti automatici"),
            std::string::npos)
      << out.str() << err.str();
  const std::size_t before = server.requests().size();
  run_at(night + std::chrono::minutes(10));
  EXPECT_EQ(server.requests().size(), before + 1);
}

TEST_F(Auto, AFolderHeldByAnotherImportEndsTheRunQuietly) {
  const std::string stored = folder.read("00");
  test::CliRun held;
  {
    const FolderLock lock(folder.path(), std::chrono::milliseconds(0));
    held = run_at(rome_moment({22, 8, 2026}, 9, 0));
  }
  EXPECT_EQ(held.status, 0) << held.err;
  EXPECT_EQ(held.out, "");
  EXPECT_EQ(folder.read("00"), stored);
  const std::string log = test::read_file(user / "state" / "trevanto" / kAutoLogName);
  EXPECT_NE(log.find("cartella occupata"), std::string::npos) << log;
  EXPECT_EQ(log.find("danneggiati"), std::string::npos) << log;
  // The next run does the job.
  EXPECT_EQ(run_at(rome_moment({22, 8, 2026}, 9, 30)).status, 0);
  EXPECT_TRUE(folder.read("00") == lotto);
}

TEST_F(Auto, EachEndOfARunHasTheExitStatusTheServiceManagerNeeds) {
  // 0: done or a wait the server asked; 75 (the unit's SuccessExitStatus): the next run
  // may not have it; 1: it needs the user.
  struct Case {
    const char* shows;
    test::TestResponse answer;
    int status;
  };
  const Moment evening = rome_moment({18, 8, 2026}, 23, 40);
  for (const Case& c : {
           Case{"the server busy, with a wait", {429, {{"Retry-After", "3600"}}, "", {}}, 0},
           Case{"the server down", {503, {}, "", {}}, 75},
           Case{"the server refusing for a day", {403, {}, "", {}}, 75},
           Case{"no file at the address", {404, {}, "", {}}, 1},
           Case{"a web page instead of the history",
                {200, {{"Content-Type", "text/html"}}, "<html><body>Ciao</body></html>", {}},
                1},
       }) {
    SCOPED_TRACE(c.shows);
    forget_the_runs();
    server.answer_once("/storico.zip", c.answer);
    const test::CliRun run = run_at(evening);
    EXPECT_EQ(run.status, c.status) << run.out << run.err;
    EXPECT_EQ(folder.read("00").size() % kLottoRecordLength11, 0u);
  }
  // A folder gone and a folder without an archive need the user: said once, logged,
  // and the run fails each time.
  forget_the_runs();
  const fs::path moved = folder.path().parent_path() / (folder.path().filename().string() + "x");
  fs::rename(folder.path(), moved);
  const test::CliRun gone = run_at(evening);
  EXPECT_EQ(gone.status, 1);
  EXPECT_NE(gone.out.find("non c'è più"), std::string::npos) << gone.out;
  EXPECT_NE(log().find("fermo: la cartella degli archivi non c'è più"), std::string::npos) << log();
  const test::CliRun again = run_at(evening + std::chrono::hours(10));
  EXPECT_EQ(again.status, 1);
  EXPECT_EQ(again.out, "");
  fs::rename(moved, folder.path());
  fs::remove(folder.path() / "00");
  const test::CliRun empty = run_at(evening + std::chrono::hours(11));
  EXPECT_EQ(empty.status, 1);
  EXPECT_NE(empty.out.find("archivio del Lotto"), std::string::npos) << empty.out;
  EXPECT_EQ(server.requests().size(), 5u);  // none asked for a folder it cannot update
}

TEST_F(Auto, BytesThatAreNoUtf8NeverReachAMessage) {
  // A history with a line in Latin-1, cut inside a character by the quote of its first
  // bytes; an address with such bytes answered 404.
  test::TestResponse latin;
  latin.body = test::stored_zip(
      "storico.txt", test::official_history_of(lotto) + "2026/08/22\tBA\tCaff\xE9 \xC3\n");
  server.route("/storico.zip", latin);
  run_at(rome_moment({22, 8, 2026}, 13, 0));
  // Two days of it: the failure is said, quoting the line.
  const test::CliRun bad_line = run_at(rome_moment({24, 8, 2026}, 14, 0));
  EXPECT_NE(bad_line.out.find("Caff? ?"), std::string::npos) << bad_line.out;
  test::TestResponse missing{404, {}, "", {}};
  server.route("/caff\xE8.zip", missing);
  forget_the_runs();
  const test::CliRun bad_address =
      run_at(rome_moment({24, 8, 2026}, 23, 40), {"--url", server.url("/caff\xE8.zip")});
  for (const test::CliRun* run : {&bad_line, &bad_address}) {
    EXPECT_EQ(valid_utf8(run->out), run->out);
    EXPECT_EQ(valid_utf8(run->err), run->err);
  }
  EXPECT_NE(bad_address.out.find("potrebbe essere cambiato"), std::string::npos) << bad_address.out;
  EXPECT_EQ(valid_utf8(log()), log());
  EXPECT_TRUE(folder.read("00") == records_before(lotto, kLottoRecordLength11, 20260811));
}

TEST_F(Auto, OneFolderSpeltThreeWaysIsOneStateAndItsNoticesAreSaidOnce) {
  const std::string name = folder.path().filename().string();
  const test::CliRun first = run_on(folder.path().string(), rome_moment({22, 8, 2026}, 13, 0));
  ASSERT_NE(first.out.find("SuperEnalotto"), std::string::npos) << first.out;
  for (const std::string& spelt : {folder.path().string() + "/", "./" + name, name + "/./"}) {
    SCOPED_TRACE(spelt);
    const test::CliRun run = run_on(spelt, rome_moment({22, 8, 2026}, 23, 40));
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "");
  }
  std::size_t states = 0;
  for (const auto& entry : fs::directory_iterator(user / "state" / "trevanto"))
    states += entry.path().extension() == ".stato" ? 1 : 0;
  EXPECT_EQ(states, 1u);
}

TEST_F(Auto, ADamagedStateSaysNothingAgainAndReminderCanBeSwitchedOff) {
  ASSERT_NE(run_at(rome_moment({22, 8, 2026}, 13, 0)).out, "");
  for (const auto& entry : fs::directory_iterator(user / "state" / "trevanto")) {
    if (entry.path().extension() == ".stato")
      test::write_file(entry.path(), "TREVANTO-AUTO 2\n\x01\x02 rovinato");
  }
  const test::CliRun after = run_at(rome_moment({22, 8, 2026}, 23, 40));
  EXPECT_EQ(after.status, 0);
  EXPECT_EQ(after.out, "");
  EXPECT_NE(log().find("messo da parte"), std::string::npos) << log();

  // Without SuperEnalotto's reminders, a new SuperEnalotto gap is not said.
  forget_the_runs();
  folder.write("00", records_before(lotto, kLottoRecordLength11, 20260811));
  const test::CliRun quiet = run_at(rome_moment({22, 8, 2026}, 13, 0), {"--senza-superenalotto"});
  EXPECT_EQ(quiet.out.find("SuperEnalotto"), std::string::npos) << quiet.out;
  EXPECT_NE(quiet.out.find("Lotto: aggiunte"), std::string::npos) << quiet.out;
}

TEST_F(Auto, TheLogKeepsItsLastLinesAndAKilledRunLeavesNoTemporaryForLong) {
  const fs::path state = user / "state" / "trevanto";
  fs::create_directories(state);
  fs::create_directories(cache_folder());
  // A log grown past what it keeps, from an older version; the temporaries of runs
  // killed a day ago and of one running now.
  std::string old_log;
  while (old_log.size() < 400 * 1024)
    old_log += "01/01/2026 09:00 [/vecchia] riga di una volta\n";
  test::write_file(state / kAutoLogName, old_log);
  const fs::path stale = cache_folder() / "storico-ufficiale.0123456789abcdef.tmp";
  const fs::path fresh = state / "auto.log.fedcba9876543210.tmp";
  test::write_file(stale, std::string(1024, 'x'));
  test::write_file(fresh, "x");
  fs::last_write_time(stale, fs::file_time_type::clock::now() - std::chrono::hours(24));

  run_at(rome_moment({22, 8, 2026}, 13, 0));
  const std::string written = log();
  EXPECT_LT(written.size(), 256u * 1024);
  EXPECT_NE(written.find("aggiunte"), std::string::npos);
  EXPECT_NE(written.find("riga di una volta"), std::string::npos) << written;  // the last ones kept
  EXPECT_FALSE(fs::exists(stale));
  EXPECT_TRUE(fs::exists(fresh));
}

}  // namespace
}  // namespace trevanto
