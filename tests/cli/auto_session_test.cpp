// Unattended runs on a private session bus (the test runs under dbus-run-session) with
// a stand-in notification service, as a desktop user has them: a server whose history
// holds bytes that are no UTF-8, a wait of 30 years asked, the archive folder gone, and
// the program moved after the schedule was switched on. Each is said once, and only
// what is true: every notice reaches the service as valid UTF-8, nothing is said twice,
// and the history is never blamed for a server that did not answer.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <sstream>
#include <thread>

#include "archive/archive_error.h"
#include "archive/utf8_text.h"
#include "cli/cli.h"
#include "tests/support/http_test_server.h"
#include "tests/support/temp_folder.h"
#include "unattended/auto_schedule.h"
#include "unattended/rome_time.h"

extern char** environ;

namespace trevanto {
namespace {

namespace fs = std::filesystem;

std::size_t count_of(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    ++count;
  return count;
}

class AutoOnASessionBus : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"00", "SE"})
      fs::copy_file(test::real_archive(name), archives / name);
    setenv("XDG_CACHE_HOME", (user / "cache").c_str(), 1);
    setenv("XDG_STATE_HOME", (user / "state").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (user / "config").c_str(), 1);
    setenv("XDG_DATA_HOME", (user / "data").c_str(), 1);
    setenv("TREVANTO_NOTICES_FILE", (user / "avvisi").c_str(), 1);
    char* argv[] = {const_cast<char*>(TREVANTO_STAND_IN_NOTIFICATIONS), nullptr};
    ASSERT_EQ(posix_spawn(&service, argv[0], nullptr, nullptr, argv, environ), 0);
    for (int waited = 0; waited < 100 && !user.exists("avvisi.ready"); ++waited)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_TRUE(user.exists("avvisi.ready"));
  }
  void TearDown() override {
    kill(service, SIGTERM);
    waitpid(service, nullptr, 0);
  }

  int run(std::vector<std::string> args, Moment now, std::string* out = nullptr) {
    std::istringstream in;
    std::ostringstream printed, err;
    const int status = run_cli(args, user.path(), in, printed, err, false, now);
    if (out)
      *out = printed.str() + err.str();
    return status;
  }
  int run_auto(Moment now) {
    return run({"--folder", archives.string(), "auto", "--url", server.url("/storico.zip")}, now);
  }
  // What the service was asked to show, once the last notice reached it.
  std::string notices() const {
    return user.exists("avvisi") ? user.read("avvisi") : std::string();
  }

  test::TempFolder user;
  fs::path archives = [this] {
    fs::create_directories(user / "archivi");
    return user / "archivi";
  }();
  test::HttpTestServer server;
  pid_t service = 0;
};

TEST_F(AutoOnASessionBus, EachTroubleIsSaidOnceAndTruly) {
  // The history with a line in Latin-1, cut inside a character where it is quoted.
  test::TestResponse latin;
  latin.body = test::stored_zip("storico.txt", test::official_history_of(user.read("archivi/00")) +
                                                   "2026/08/22\tBA\tCaff\xE9 \xC3\n");
  server.route("/storico.zip", latin);
  const Moment saturday = rome_moment({22, 8, 2026}, 13, 0);
  EXPECT_EQ(run_auto(saturday), 75);
  EXPECT_EQ(run_auto(saturday + std::chrono::hours(49)), 75);  // two days: said
  EXPECT_EQ(run_auto(saturday + std::chrono::hours(50)), 75);  // not again

  // A wait of thirty years: not followed, said once.
  server.route("/storico.zip", {503, {{"Retry-After", "999999999"}}, "", {}});
  const Moment monday = rome_moment({24, 8, 2026}, 23, 40);
  run_auto(monday);
  run_auto(monday + std::chrono::hours(10));
  EXPECT_EQ(server.requests().size(), 5u);  // the wait was not kept

  // The folder gone: said once, and the runs fail.
  const fs::path moved = user / "archivi spostati";
  fs::rename(archives, moved);
  EXPECT_EQ(run_auto(monday + std::chrono::hours(11)), 1);
  EXPECT_EQ(run_auto(monday + std::chrono::hours(12)), 1);
  fs::rename(moved, archives);

  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  const std::string said = notices();
  EXPECT_EQ(valid_utf8(said), said);
  EXPECT_EQ(count_of(said, "Da due giorni lo storico ufficiale del Lotto non si può scaricare"), 1u)
      << said;
  EXPECT_EQ(count_of(said, "\"2026/08/22 BA Caff? ?\""), 1u) << said;
  EXPECT_EQ(count_of(said, "ha chiesto di aspettare più di 7 giorni"), 1u) << said;
  EXPECT_EQ(count_of(said, "la cartella degli archivi non c'è più"), 1u) << said;
  // Saturday's SuperEnalotto draw, due from Sunday noon: once.
  EXPECT_EQ(count_of(said, "SuperEnalotto di sabato 22/08"), 1u) << said;
  // No server answer gave a history without Saturday's Lotto draw: the history is not
  // blamed for it.
  EXPECT_EQ(count_of(said, "storico ufficiale: arriverà"), 0u) << said;
  EXPECT_EQ(count_of(said, "non è ancora nello storico"), 0u) << said;
}

TEST_F(AutoOnASessionBus, AMovedProgramIsRegisteredAgainAndSaidOnce) {
  const std::string old_path = std::getenv("PATH");
  setenv("PATH", (std::string(TREVANTO_STAND_IN_BIN) + ":" + old_path).c_str(), 1);
  const Moment now = rome_moment({22, 8, 2026}, 13, 0);
  ASSERT_EQ(run({"--folder", archives.string(), "schedule", "on"}, now), 0);
  const fs::path record = user / "state" / "trevanto" / ("pianificazione-" + schedule_id(archives));
  std::string kept = user.read("state/trevanto/pianificazione-" + schedule_id(archives));
  const std::size_t line = kept.find("programma=");
  kept.replace(line, kept.find('\n', line) - line, "programma=/spostato/trevanto-cli");
  test::write_file(record, kept);

  std::string first, second;
  run({"--folder", archives.string(), "schedule", "status"}, now, &first);
  run({"--folder", archives.string(), "schedule", "status"}, now, &second);
  setenv("PATH", old_path.c_str(), 1);
  EXPECT_EQ(count_of(first, "Il programma era stato spostato"), 1u) << first;
  EXPECT_EQ(count_of(second, "Il programma era stato spostato"), 0u) << second;
  EXPECT_EQ(count_of(second, "non c'è più"), 0u) << second;
  EXPECT_EQ(valid_utf8(first + second), first + second);
}

}  // namespace
}  // namespace trevanto
