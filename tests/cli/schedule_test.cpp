// trevanto-cli schedule on Linux: the systemd user timer and service it writes (checked
// by systemd-analyze, their calendar giving the expected times), what it asks of
// systemctl (a stand-in that records its calls), what "status" says, and the autostart
// entry where no user service manager runs. "off" leaves nothing behind.
#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/support/cli_run.h"
#include "tests/support/temp_folder.h"

namespace trevanto {
namespace {

namespace fs = std::filesystem;

// The output of a shell command and its status.
std::pair<std::string, int> shell(const std::string& command) {
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  char block[4096];
  std::size_t got = 0;
  while (pipe && (got = fread(block, 1, sizeof block, pipe)) > 0)
    output.append(block, got);
  const int status = pipe ? pclose(pipe) : -1;
  return {output, status};
}

class Schedule : public ::testing::Test {
 protected:
  void SetUp() override {
    old_path = std::getenv("PATH");
    setenv("PATH", (std::string(TREVANTO_STAND_IN_BIN) + ":" + old_path).c_str(), 1);
    setenv("XDG_CONFIG_HOME", (user / "config").c_str(), 1);
    setenv("XDG_DATA_HOME", (user / "data").c_str(), 1);
    setenv("XDG_STATE_HOME", (user / "state").c_str(), 1);
    setenv("TREVANTO_SYSTEMCTL_LOG", (user / "systemctl.log").c_str(), 1);
    archives = user / "Lotto con spazi";
    fs::create_directory(archives);
  }
  void TearDown() override {
    setenv("PATH", old_path.c_str(), 1);
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME",
                             "TREVANTO_SYSTEMCTL_LOG", "TREVANTO_NO_USER_MANAGER"})
      unsetenv(name);
  }
  test::CliRun schedule(const std::string& action) {
    return test::run_cli_here({"--folder", archives.string(), "schedule", action}, user.path());
  }
  fs::path units() const { return user / "config" / "systemd" / "user"; }

  test::TempFolder user;
  fs::path archives;
  std::string old_path;
};

TEST_F(Schedule, OnWritesATimerSystemdAcceptsAndOffLeavesNothing) {
  const test::CliRun on = schedule("on");
  EXPECT_EQ(on.status, 0) << on.err;
  const std::string timer = test::read_file(units() / "trevanto-auto.timer");
  const std::string service = test::read_file(units() / "trevanto-auto.service");
  EXPECT_NE(service.find("\"--folder\" \"" + archives.string() + "\" \"auto\""), std::string::npos)
      << service;
  EXPECT_NE(timer.find("Persistent=true"), std::string::npos);
  EXPECT_EQ(test::read_file(user / "systemctl.log"),
            "--user show-environment\n--user daemon-reload\n"
            "--user enable --now trevanto-auto.timer\n");

  // systemd reads them as written.
  const auto verified =
      shell("systemd-analyze verify '" + (units() / "trevanto-auto.timer").string() + "' '" +
            (units() / "trevanto-auto.service").string() + "' 2>&1");
  EXPECT_EQ(verified.second, 0) << verified.first;

  const test::CliRun status = schedule("status");
  EXPECT_NE(status.out.find("Aggiornamento automatico: attivo, timer di systemd dell'utente"),
            std::string::npos)
      << status.out;
  EXPECT_NE(status.out.find("Prossima esecuzione: Tue 2026-08-18 23:41:07 CEST"),
            std::string::npos);
  EXPECT_NE(status.out.find("Cartella degli archivi: " + archives.string()), std::string::npos);
  EXPECT_NE(status.out.find("Registro: " + (user / "state" / "trevanto" / "auto.log").string()),
            std::string::npos);

  fs::create_directories(user / "data" / "systemd" / "timers");
  test::write_file(user / "data" / "systemd" / "timers" / "stamp-trevanto-auto.timer", "");
  EXPECT_EQ(schedule("off").status, 0);
  EXPECT_FALSE(fs::exists(units() / "trevanto-auto.timer"));
  EXPECT_FALSE(fs::exists(units() / "trevanto-auto.service"));
  EXPECT_FALSE(fs::exists(user / "data" / "systemd" / "timers" / "stamp-trevanto-auto.timer"));
  EXPECT_NE(
      test::read_file(user / "systemctl.log").find("--user disable --now trevanto-auto.timer"),
      std::string::npos);
  EXPECT_FALSE(fs::exists(user / "state" / "trevanto" / "pianificazione"));
  EXPECT_NE(schedule("status").out.find("spento"), std::string::npos);
}

TEST_F(Schedule, TheTimerRunsAfterEveryDrawAndEveryMorningInRomeTime) {
  ASSERT_EQ(schedule("on").status, 0);
  const std::string timer = test::read_file(units() / "trevanto-auto.timer");
  std::vector<std::string> calendars;
  for (std::size_t at = timer.find("OnCalendar="); at != std::string::npos;
       at = timer.find("OnCalendar=", at + 1))
    calendars.push_back(timer.substr(at + 11, timer.find('\n', at) - at - 11));
  ASSERT_EQ(calendars.size(), 2u);
  // From Tuesday 18 August 2026 at noon UTC (summer time: Rome is UTC+2).
  const auto evening = shell(
      "systemd-analyze calendar --iterations=4 "
      "--base-time='2026-08-18 12:00:00 UTC' '" +
      calendars[0] + "'");
  EXPECT_NE(evening.first.find("Next elapse: Tue 2026-08-18 21:30:00 UTC"), std::string::npos)
      << evening.first;
  EXPECT_NE(evening.first.find("Iter. #2: Thu 2026-08-20 21:30:00 UTC"), std::string::npos);
  EXPECT_NE(evening.first.find("Iter. #3: Fri 2026-08-21 21:30:00 UTC"), std::string::npos);
  EXPECT_NE(evening.first.find("Iter. #4: Sat 2026-08-22 21:30:00 UTC"), std::string::npos);
  // In winter, Rome is UTC+1.
  const auto morning = shell(
      "systemd-analyze calendar --iterations=2 "
      "--base-time='2026-12-13 12:00:00 UTC' '" +
      calendars[1] + "'");
  EXPECT_NE(morning.first.find("Next elapse: Mon 2026-12-14 08:00:00 UTC"), std::string::npos)
      << morning.first;
  EXPECT_NE(morning.first.find("Iter. #2: Tue 2026-12-15 08:00:00 UTC"), std::string::npos);
}

TEST_F(Schedule, WithoutAUserServiceManagerItRunsAtEveryLogin) {
  setenv("TREVANTO_NO_USER_MANAGER", "1", 1);
  ASSERT_EQ(schedule("on").status, 0);
  const std::string entry =
      test::read_file(user / "config" / "autostart" / "trevanto-auto.desktop");
  EXPECT_NE(entry.find("Exec=\""), std::string::npos);
  EXPECT_NE(entry.find("\"auto\""), std::string::npos);
  EXPECT_FALSE(fs::exists(units() / "trevanto-auto.timer"));
  const auto valid =
      shell("desktop-file-validate '" +
            (user / "config" / "autostart" / "trevanto-auto.desktop").string() + "' 2>&1");
  EXPECT_EQ(valid.second, 0) << valid.first;
  EXPECT_NE(schedule("status").out.find("a ogni accesso"), std::string::npos);
  EXPECT_EQ(schedule("off").status, 0);
  EXPECT_FALSE(fs::exists(user / "config" / "autostart" / "trevanto-auto.desktop"));
}

}  // namespace
}  // namespace trevanto
