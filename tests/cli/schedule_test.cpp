// trevanto-cli schedule on Linux: the systemd user timer and service it writes for each
// folder (checked by systemd-analyze, their calendar giving the expected times), what it
// asks of systemctl (a stand-in that records its calls and fails where a real one can),
// what "status" says, and the autostart entry where no user service manager runs. "off"
// leaves nothing behind; a refusal leaves nothing that looks switched on.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "archive/archive_error.h"
#include "tests/support/cli_run.h"
#include "tests/support/temp_folder.h"
#include "unattended/auto_schedule.h"
#include "unattended/auto_state.h"

namespace trevanto {
namespace {

namespace fs = std::filesystem;

// The output of a shell command and its status.
std::pair<std::string, int> shell(const std::string& command) {
  // Collects all of the command's standard output; stderr reaches it only where the command itself
  // adds 2>&1.
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  char block[4096];
  std::size_t got = 0;
  // The loop stops when fread returns 0, at end of output or on a read error, and never runs if
  // popen failed.
  while (pipe && (got = fread(block, 1, sizeof block, pipe)) > 0)
    output.append(block, got);
  // pclose gives the command's wait status, so 0 means it exited with 0; -1 stands for a pipe that
  // could not be opened, whose output stays empty.
  const int status = pipe ? pclose(pipe) : -1;
  return {output, status};
}

// Each test runs with its own temporary home, so units, autostart entries, records and the
// systemctl log start empty and no test sees another's.
class Schedule : public ::testing::Test {
 protected:
  void SetUp() override {
    old_path = std::getenv("PATH");
    // PATH is prepended with TREVANTO_STAND_IN_BIN so the systemctl found there, which logs each
    // call to TREVANTO_SYSTEMCTL_LOG, is found before any system one.
    setenv("PATH", (std::string(TREVANTO_STAND_IN_BIN) + ":" + old_path).c_str(), 1);
    // With the XDG folders inside the temporary home, units land under user/config/systemd/user
    // and records under user/state/trevanto, where the helpers below look for them.
    setenv("XDG_CONFIG_HOME", (user / "config").c_str(), 1);
    setenv("XDG_DATA_HOME", (user / "data").c_str(), 1);
    setenv("XDG_STATE_HOME", (user / "state").c_str(), 1);
    setenv("TREVANTO_SYSTEMCTL_LOG", (user / "systemctl.log").c_str(), 1);
    archives = archive_folder("Lotto con spazi");
  }
  void TearDown() override {
    // PATH is restored and every variable any test sets is unset, so a refusal or missing user
    // manager set in one test does not carry into the next.
    setenv("PATH", old_path.c_str(), 1);
    for (const char* name :
         {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "TREVANTO_SYSTEMCTL_LOG",
          "TREVANTO_NO_USER_MANAGER", "TREVANTO_SYSTEMCTL_REFUSE", "TREVANTO_SYSTEMCTL_LOAD_STATE"})
      unsetenv(name);
  }
  // A folder of the user's with a Lotto archive in it.
  fs::path archive_folder(const std::string& name) {
    const fs::path folder = user / name;
    fs::create_directories(folder);
    // An empty file named "00" is what this helper adds and what the "vuota" folder lacks; without
    // it the CLI refuses the folder as having no Lotto archive.
    test::write_file(folder / "00", "");
    return folder;
  }
  // Monday 17 August 2026 at noon: the stand-in's next run is the next evening.
  test::CliRun schedule(const std::string& action, const fs::path& folder) {
    std::istringstream in;
    std::ostringstream out, err;
    // Every run uses the same fixed moment, so the next-run line that "status" prints can be
    // compared against an exact text.
    const int status = run_cli({"--folder", folder.string(), "schedule", action}, user.path(), in,
                               out, err, false, rome_moment({17, 8, 2026}, 12, 0));
    return {status, out.str(), err.str()};
  }
  // By default the actions apply to "Lotto con spazi", whose spaces test the quoting of the folder
  // in the service's arguments.
  test::CliRun schedule(const std::string& action) { return schedule(action, archives); }
  fs::path units() const { return user / "config" / "systemd" / "user"; }
  // Unit names are built from schedule_id of the folder, the same id the systemctl calls and the
  // record name use, so each folder gets its own pair of files.
  fs::path timer(const fs::path& folder) const {
    return units() / ("trevanto-auto-" + schedule_id(folder) + ".timer");
  }
  fs::path service(const fs::path& folder) const {
    return units() / ("trevanto-auto-" + schedule_id(folder) + ".service");
  }
  fs::path autostart(const fs::path& folder) const {
    return user / "config" / "autostart" / ("trevanto-auto-" + schedule_id(folder) + ".desktop");
  }
  std::string systemctl_calls() const { return test::read_file(user / "systemctl.log"); }

  test::TempFolder user;
  fs::path archives;
  std::string old_path;
};

TEST_F(Schedule, OnWritesATimerSystemdAcceptsAndOffLeavesNothing) {
  const test::CliRun on = schedule("on");
  EXPECT_EQ(on.status, 0) << on.err;
  // The folder text the CLI prints and writes into the service comes from state_folder_key and
  // path_text, so the expectations are built from it rather than from the raw path.
  const std::string folder = path_text(state_folder_key(archives));
  EXPECT_NE(on.out.find("Aggiornamento automatico attivo per la cartella \"" + folder +
                        "\": martedì, giovedì, venerdì e sabato alle 23:30 e ogni giorno alle "
                        "9:00 (ora italiana); storico da https://"),
            std::string::npos)
      << on.out;
  const std::string id = schedule_id(archives);
  const std::string timer_text = test::read_file(timer(archives));
  const std::string service_text = test::read_file(service(archives));
  // Each argument is written in double quotes, so a folder with spaces reaches the program as one
  // argument.
  EXPECT_NE(service_text.find("\"--folder\" \"" + folder + "\" \"auto\""), std::string::npos)
      << service_text;
  // SuccessExitStatus=75 makes systemd count an exit code of 75 from the service as a success
  // rather than a failure.
  EXPECT_NE(service_text.find("SuccessExitStatus=75"), std::string::npos);
  // Persistent=true makes systemd catch up on a run that was missed while the machine was off.
  EXPECT_NE(timer_text.find("Persistent=true"), std::string::npos);
  // The two calls must be adjacent and in this order: the units are reloaded before the timer is
  // enabled and started.
  EXPECT_NE(systemctl_calls().find("--user daemon-reload\n--user enable --now trevanto-auto-" + id +
                                   ".timer\n"),
            std::string::npos)
      << systemctl_calls();

  // systemd reads them as written.
  const auto verified = shell("systemd-analyze verify '" + timer(archives).string() + "' '" +
                              service(archives).string() + "' 2>&1");
  EXPECT_EQ(verified.second, 0) << verified.first;

  // The status says it in Italian and in Rome's time.
  const test::CliRun status = schedule("status");
  EXPECT_NE(status.out.find("Aggiornamento automatico della cartella \"" + folder +
                            "\": attivo, timer di systemd dell'utente"),
            std::string::npos)
      << status.out;
  EXPECT_NE(status.out.find("Prossima esecuzione: martedì 18/08 alle 23:41 (ora italiana)"),
            std::string::npos)
      << status.out;
  EXPECT_NE(status.out.find("Ultima esecuzione: nessuna finora"), std::string::npos);
  EXPECT_NE(status.out.find("Registro: " + (user / "state" / "trevanto" / "auto.log").string()),
            std::string::npos);
  // A healthy schedule prints no "Problema" line; the test on a timer systemd did not load relies
  // on that line appearing.
  EXPECT_EQ(status.out.find("Problema"), std::string::npos) << status.out;

  // Switched on again: said to replace the folder's own, still one.
  EXPECT_NE(schedule("on").out.find("Sostituisce"), std::string::npos);

  // The stamp file is where systemd records the last run of a persistent user timer; "off" must
  // remove it too, or a later "on" would inherit the old run time.
  fs::create_directories(user / "data" / "systemd" / "timers");
  const fs::path stamp =
      user / "data" / "systemd" / "timers" / ("stamp-trevanto-auto-" + id + ".timer");
  test::write_file(stamp, "");
  const test::CliRun off = schedule("off");
  EXPECT_EQ(off.status, 0);
  EXPECT_NE(off.out.find("spento per la cartella"), std::string::npos) << off.out;
  // Even after "on" ran twice, "off" must leave the units folder empty, which shows the second
  // "on" replaced the files instead of adding new ones.
  EXPECT_TRUE(fs::is_empty(units())) << "units left";
  EXPECT_FALSE(fs::exists(stamp));
  EXPECT_NE(systemctl_calls().find("--user disable --now trevanto-auto-" + id + ".timer"),
            std::string::npos);
  // No record of the schedule may remain in the state folder either.
  EXPECT_FALSE(kept_schedule(user / "state" / "trevanto", archives));
  EXPECT_NE(schedule("status").out.find("spento"), std::string::npos);
}

TEST_F(Schedule, TheTimerRunsAfterEveryDrawAndEveryMorningInRomeTime) {
  ASSERT_EQ(schedule("on").status, 0);
  const std::string timer_text = test::read_file(timer(archives));
  std::vector<std::string> calendars;
  for (std::size_t at = timer_text.find("OnCalendar="); at != std::string::npos;
       at = timer_text.find("OnCalendar=", at + 1))
    calendars.push_back(timer_text.substr(at + 11, timer_text.find('\n', at) - at - 11));
  ASSERT_EQ(calendars.size(), 2u);
  // From Tuesday 18 August 2026 at noon UTC (summer time: Rome is UTC+2).
  const auto evening = shell(
      "systemd-analyze calendar --iterations=4 "
      "--base-time='2026-08-18 12:00:00 UTC' '" +
      calendars[0] + "'");
  // 23:30 in Rome on a summer Tuesday is 21:30 UTC, and the following evenings skip Wednesday,
  // giving Thursday, Friday and Saturday.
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
  // From Sunday 13 December, 9:00 in Rome at UTC+1 is 08:00 UTC on Monday and again on Tuesday.
  EXPECT_NE(morning.first.find("Next elapse: Mon 2026-12-14 08:00:00 UTC"), std::string::npos)
      << morning.first;
  EXPECT_NE(morning.first.find("Iter. #2: Tue 2026-12-15 08:00:00 UTC"), std::string::npos);
}

TEST_F(Schedule, ARefusalOfSystemdLeavesItOffAndSaysSo) {
  // Both a refused enable and a refused daemon-reload must leave no units, no record and no output
  // claiming the schedule is on.
  for (const char* refused : {"enable", "daemon-reload"}) {
    SCOPED_TRACE(refused);
    setenv("TREVANTO_SYSTEMCTL_REFUSE", refused, 1);
    const test::CliRun on = schedule("on");
    EXPECT_EQ(on.status, 1);
    EXPECT_NE(on.err.find("non riesce ad attivare il timer"), std::string::npos) << on.err;
    EXPECT_EQ(on.out.find("attivo per la cartella"), std::string::npos) << on.out;
    EXPECT_FALSE(fs::exists(timer(archives)));
    EXPECT_FALSE(fs::exists(service(archives)));
    EXPECT_FALSE(kept_schedule(user / "state" / "trevanto", archives));
    // The variable is cleared before "status", so that run talks to a systemctl that refuses
    // nothing.
    unsetenv("TREVANTO_SYSTEMCTL_REFUSE");
    EXPECT_NE(schedule("status").out.find("\": spento."), std::string::npos);
  }
}

TEST_F(Schedule, ATimerSystemdDidNotLoadIsRegisteredAgainAndSaid) {
  ASSERT_EQ(schedule("on").status, 0);
  // TREVANTO_SYSTEMCTL_LOAD_STATE makes systemctl report this load state for the timer, and
  // "status" must both say so and register it again.
  setenv("TREVANTO_SYSTEMCTL_LOAD_STATE", "bad-setting", 1);
  const test::CliRun status = schedule("status");
  EXPECT_NE(status.out.find("non viene eseguita: systemd non ha caricato il timer (bad-setting)"),
            std::string::npos)
      << status.out;
  EXPECT_NE(status.out.find("Problema: systemd non ha caricato il timer (bad-setting)"),
            std::string::npos)
      << status.out;
  const std::string enable = "--user enable --now trevanto-auto-" + schedule_id(archives);
  const std::string calls = systemctl_calls();
  // Differing first and last positions mean the enable call appears at least twice: once from "on"
  // and once more from "status".
  EXPECT_NE(calls.find(enable), calls.rfind(enable)) << "registered again: " << calls;
}

TEST_F(Schedule, AFolderThatCannotBeScheduledIsRefusedAndNothingIsWritten) {
  fs::create_directories(user / "vuota");
  fs::create_directories(user / "a\ncapo");
  test::write_file(user / "a\ncapo" / "00", "");
  struct Case {
    fs::path folder;
    const char* said;
  };
  // A folder without an archive, one that does not exist, and one whose name contains a line break
  // must each be refused with their own message.
  for (const Case& c :
       {Case{user / "vuota", "non c'è un archivio del Lotto"}, Case{user / "nessuna", "non c'è"},
        Case{user / "a\ncapo", "contiene un a capo"}}) {
    SCOPED_TRACE(c.folder.string());
    const test::CliRun on = schedule("on", c.folder);
    EXPECT_EQ(on.status, 1);
    EXPECT_NE(on.err.find(c.said), std::string::npos) << on.err;
    // The units folder may be absent or empty, but it must hold no file after a refusal.
    EXPECT_FALSE(fs::exists(units()) && !fs::is_empty(units()));
  }
  // From the home folder, the hint names the folder to give.
  EXPECT_NE(schedule("status", user / "vuota").out.find("--folder CARTELLA schedule on"),
            std::string::npos);
}

TEST_F(Schedule, FoldersOfAnyNameRunOnTheRightFolder) {
  // Quotes, an apostrophe, a backslash, "%", "$", a backquote and an accent: the units
  // systemd verifies and the autostart entry the desktop-entry rules accept.
  const fs::path odd = archive_folder("Lotto \"d'oro\" \\ 100% $HOME `x` è");
  ASSERT_EQ(schedule("on", odd).status, 0);
  const auto verified = shell("systemd-analyze verify '" + timer(odd).string() + "' '" +
                              service(odd).string() + "' 2>&1");
  EXPECT_EQ(verified.second, 0) << verified.first;

  // From here on the CLI falls back to the autostart entry, so the second folder's name is checked
  // against the desktop-entry rules instead of systemd's.
  setenv("TREVANTO_NO_USER_MANAGER", "1", 1);
  const fs::path other = archive_folder("Altri \\ archivi 100% $x \"q\"");
  const test::CliRun on = schedule("on", other);
  ASSERT_EQ(on.status, 0) << on.out;
  const auto valid = shell("desktop-file-validate '" + autostart(other).string() + "' 2>&1");
  EXPECT_EQ(valid.second, 0) << valid.first;
  // Besides a zero exit, desktop-file-validate must print nothing, meaning no warnings either.
  EXPECT_EQ(valid.first, "");
}

TEST_F(Schedule, WithoutAUserServiceManagerItRunsAtEveryLoginAndSaysSo) {
  setenv("TREVANTO_NO_USER_MANAGER", "1", 1);
  const test::CliRun on = schedule("on");
  ASSERT_EQ(on.status, 0);
  EXPECT_NE(on.out.find("a ogni accesso al computer"), std::string::npos) << on.out;
  // Without a timer the CLI must not print the timed schedule text, only that it runs at each
  // login.
  EXPECT_EQ(on.out.find(kScheduleText), std::string::npos) << on.out;
  const std::string entry = test::read_file(autostart(archives));
  // The Exec line quotes the program and each argument, as the service does.
  EXPECT_NE(entry.find("Exec=\""), std::string::npos);
  EXPECT_NE(entry.find("\"auto\""), std::string::npos);
  // Only the autostart entry is written; no timer is left for a manager that does not run.
  EXPECT_FALSE(fs::exists(timer(archives)));
  const auto valid = shell("desktop-file-validate '" + autostart(archives).string() + "' 2>&1");
  EXPECT_EQ(valid.second, 0) << valid.first;
  EXPECT_NE(schedule("status").out.find("a ogni accesso"), std::string::npos);
  EXPECT_EQ(schedule("off").status, 0);
  EXPECT_FALSE(fs::exists(autostart(archives)));
}

TEST_F(Schedule, EachFolderKeepsItsOwnAndAMovedProgramIsRegisteredAgainByStatus) {
  const fs::path second = archive_folder("Secondo");
  ASSERT_EQ(schedule("on").status, 0);
  ASSERT_EQ(schedule("on", second).status, 0);
  EXPECT_TRUE(fs::exists(timer(archives)));
  EXPECT_TRUE(fs::exists(timer(second)));
  const test::CliRun both = schedule("status");
  EXPECT_NE(both.out.find("cartella \"" + path_text(state_folder_key(archives)) + "\": attivo"),
            std::string::npos)
      << both.out;
  EXPECT_NE(both.out.find("cartella \"" + path_text(state_folder_key(second)) + "\": attivo"),
            std::string::npos)
      << both.out;

  // The program moved since: the record and the unit name a program no longer there.
  const fs::path record = user / "state" / "trevanto" / ("pianificazione-" + schedule_id(second));
  std::string kept = test::read_file(record);
  const std::size_t line = kept.find("programma=");
  // Only up to the newline is replaced, so the lines after it keep their place.
  kept.replace(line, kept.find('\n', line) - line, "programma=/spostato/trevanto-cli");
  test::write_file(record, kept);
  const test::CliRun status = schedule("status");
  EXPECT_NE(status.out.find("Il programma era stato spostato: la pianificazione della cartella"),
            std::string::npos)
      << status.out;
  // "status" must rewrite the record with the current program, which the missing "/spostato/"
  // shows.
  EXPECT_EQ(test::read_file(record).find("/spostato/"), std::string::npos);
  // A moved program is reported as re-registered, not as a schedule that is gone.
  EXPECT_EQ(status.out.find("non c'è più"), std::string::npos) << status.out;

  // Off for every folder, as the uninstaller does it.
  std::istringstream in;
  std::ostringstream out, err;
  // With "--all" and no --folder, every folder's schedule is switched off in one call, so both
  // timers must go.
  EXPECT_EQ(run_cli({"schedule", "off", "--all"}, user.path(), in, out, err, false), 0)
      << err.str();
  EXPECT_TRUE(fs::is_empty(units()));
}

}  // namespace
}  // namespace trevanto
