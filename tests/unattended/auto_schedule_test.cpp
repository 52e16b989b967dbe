// What the program keeps of the schedules it switched on, one per archive folder, and
// how it puts them right: a program moved elsewhere registers again for itself, for
// the same folder; another history address is registered; nothing is registered while
// a schedule is off; a folder that cannot be run unattended is refused.
#include "unattended/auto_schedule.h"

#include <gtest/gtest.h>

#include <map>

#include "archive/archive_error.h"
#include "import/history_download.h"
#include "platform/this_program.h"
#include "tests/support/temp_folder.h"
#include "unattended/auto_state.h"

namespace trevanto {
namespace {

namespace fs = std::filesystem;

// An in-memory Schedule: turn_on appends each run to registered and marks its id on, turn_off
// forgets the id, so the tests can count registrations and see which ids are live.
class FakeSchedule : public Schedule {
 public:
  // Every call appends, even for an id already on, so a second registration of the same folder
  // shows as a second entry while on still holds one key for it.
  void turn_on(const ScheduledRun& run) override {
    registered.push_back(run);
    on[run.id] = true;
  }
  // Erasing an id that is not a key leaves the map as it was.
  void turn_off(const std::string& id) override { on.erase(id); }
  ScheduleStatus status(const std::string& id) override {
    ScheduleStatus status;
    // An id counts as on only while it is a key of on; the stored bool is never read.
    status.on = on.count(id) > 0;
    status.how = "prova";
    return status;
  }
  // Keys come out in the map's sorted order, so tests can compare the result with an exact vector.
  std::vector<std::string> ids() override {
    std::vector<std::string> ids;
    for (const auto& [id, unused] : on)
      ids.push_back(id);
    return ids;
  }
  // Every run given to turn_on, in call order; turn_off never removes from it, so it counts all
  // registrations ever made.
  std::vector<ScheduledRun> registered;
  std::map<std::string, bool> on;
};

// A folder with a Lotto archive in it, as the schedule wants.
fs::path archive_folder(const test::TempFolder& where, const std::string& name) {
  // An empty file named "00" is what makes the folder acceptable; the refusal test shows that a
  // folder without it is refused for lacking an archive.
  const fs::path folder = where / name;
  fs::create_directories(folder);
  test::write_file(folder / "00", "");
  return folder;
}

// With the official address and the last field true, the arguments are just --folder, the folder
// and "auto"; another address adds --url with it, and false as the last field adds
// --senza-superenalotto.
TEST(AutoSchedule, RunsThisFolderUnattendedWithTheAddressOnlyWhenItIsAnother) {
  test::TempFolder archives;
  test::write_file(archives / "00", "");
  // The argument carries the folder as state_folder_key gives it, in path_text form, not the path
  // as passed.
  const std::string folder = path_text(state_folder_key(archives.path()));
  const ScheduledRun usual = scheduled_run({archives.path(), kOfficialHistoryAddress, {}, true});
  EXPECT_EQ(usual.program, this_program());
  EXPECT_EQ(usual.id, schedule_id(archives.path()));
  EXPECT_EQ(usual.arguments, (std::vector<std::string>{"--folder", folder, "auto"}));
  const ScheduledRun other =
      scheduled_run({archives.path(), "http://altro.example/storico.zip", {}, false});
  EXPECT_EQ(other.arguments, (std::vector<std::string>{"--folder", folder, "auto", "--url",
                                                       "http://altro.example/storico.zip",
                                                       "--senza-superenalotto"}));
  // "DIR", "DIR/" and "./DIR" are one folder, one schedule.
  EXPECT_EQ(schedule_id(archives.path()), schedule_id(archives.path() / ""));
  EXPECT_EQ(schedule_id(archives.path()), schedule_id(archives.path() / "." / ""));
}

TEST(AutoSchedule, AMovedProgramRegistersAgainForTheSameFolder) {
  test::TempFolder state;
  const fs::path archives = archive_folder(state, "archivi");
  FakeSchedule schedule;
  switch_schedule_on(schedule, state.path(), {archives, kOfficialHistoryAddress, {}, true});
  ASSERT_EQ(schedule.registered.size(), 1u);
  const auto kept = kept_schedule(state.path(), archives);
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->archive_folder, state_folder_key(archives));
  EXPECT_EQ(kept->program, this_program());

  // Still where it was: nothing to do.
  EXPECT_TRUE(renew_schedules(schedule, state.path()).empty());
  // Registered from a copy since removed (a portable zip unpacked elsewhere).
  test::write_file(state / ("pianificazione-" + schedule_id(archives)),
                   "cartella=" + path_text(archives) +
                       "\nindirizzo=" + std::string(kOfficialHistoryAddress) +
                       "\nprogramma=/vecchia/cartella/trevanto.exe\n");
  // The record's programma names a program other than this_program(), so renew_schedules registers
  // again, rewrites the record and returns one message for it.
  const std::vector<std::string> said = renew_schedules(schedule, state.path());
  ASSERT_EQ(said.size(), 1u);
  EXPECT_TRUE(said[0].starts_with("Il programma era stato spostato")) << said[0];
  ASSERT_EQ(schedule.registered.size(), 2u);
  EXPECT_EQ(schedule.registered.back().program, this_program());
  // Index 1 is the value after --folder: the same folder's key as before the move.
  EXPECT_EQ(schedule.registered.back().arguments[1], path_text(state_folder_key(archives)));
  EXPECT_EQ(kept_schedule(state.path(), archives)->program, this_program());

  // Another address: registered with it, the folder kept.
  renew_schedule_address(schedule, state.path(), archives, "http://altro.example/storico.zip");
  // Reminders stay on, so no --senza-superenalotto follows and the new address is the last
  // argument.
  ASSERT_EQ(schedule.registered.size(), 3u);
  EXPECT_EQ(schedule.registered.back().arguments.back(), "http://altro.example/storico.zip");
  EXPECT_EQ(kept_schedule(state.path(), archives)->address, "http://altro.example/storico.zip");
}

// switch_schedule_on reports replaced only when the folder already had a schedule; two folders
// keep two ids.
TEST(AutoSchedule, EachFolderHasItsOwnScheduleAndOnlyItsOwnGoes) {
  test::TempFolder state;
  const fs::path first = archive_folder(state, "primo");
  const fs::path second = archive_folder(state, "secondo");
  FakeSchedule schedule;
  EXPECT_FALSE(
      switch_schedule_on(schedule, state.path(), {first, kOfficialHistoryAddress, {}, true})
          .replaced);
  switch_schedule_on(schedule, state.path(), {second, kOfficialHistoryAddress, {}, true});
  EXPECT_TRUE(
      switch_schedule_on(schedule, state.path(), {second, "http://altro.example/s.zip", {}, true})
          .replaced);
  // The third call reused the second folder's id, so on holds two keys although registered holds
  // three runs.
  EXPECT_EQ(schedule.on.size(), 2u);
  // Switching one folder off removes its record and leaves the other folder's.
  switch_schedule_off(schedule, state.path(), first);
  EXPECT_FALSE(kept_schedule(state.path(), first));
  EXPECT_TRUE(kept_schedule(state.path(), second));
  // Every id is turned off and every record removed.
  switch_all_schedules_off(schedule, state.path());
  EXPECT_TRUE(schedule.on.empty());
  EXPECT_FALSE(kept_schedule(state.path(), second));
}

TEST(AutoSchedule, NothingIsRegisteredWhileItIsOff) {
  test::TempFolder state;
  const fs::path archives = archive_folder(state, "archivi");
  FakeSchedule schedule;
  switch_schedule_on(schedule, state.path(), {archives, kOfficialHistoryAddress, {}, true});
  switch_schedule_off(schedule, state.path(), archives);
  EXPECT_FALSE(kept_schedule(state.path(), archives));
  // Turned off by other means (the uninstaller, systemctl): the record alone does not
  // turn it on again.
  switch_schedule_on(schedule, state.path(), {archives, kOfficialHistoryAddress, {}, true});
  // Clearing on leaves the record in place while the scheduler no longer has the id.
  schedule.on.clear();
  test::write_file(state / ("pianificazione-" + schedule_id(archives)),
                   "cartella=" + path_text(archives) + "\nindirizzo=x\nprogramma=/via\n");
  // The id is off, so renewing neither says nor registers anything, whatever the record's program.
  EXPECT_TRUE(renew_schedules(schedule, state.path()).empty());
  renew_schedule_address(schedule, state.path(), archives, "http://altro.example/storico.zip");
  // Both registrations came from switch_schedule_on: the address change registered nothing while
  // the id was off.
  EXPECT_EQ(schedule.registered.size(), 2u);
  // A damaged record is no schedule.
  test::write_file(state / ("pianificazione-" + schedule_id(archives)), "cartella=\n");
  // A record whose cartella is empty reads as no schedule at all.
  EXPECT_FALSE(kept_schedule(state.path(), archives));
}

// The older layout: one record file named "pianificazione", without an id suffix, and a schedule
// under the empty id.
TEST(AutoSchedule, TheOneScheduleOfTheFirstVersionBecomesItsFoldersOwn) {
  test::TempFolder state;
  const fs::path archives = archive_folder(state, "archivi");
  FakeSchedule schedule;
  schedule.on[""] = true;
  test::write_file(state / "pianificazione", "cartella=" + path_text(archives) + "\nindirizzo=" +
                                                 std::string(kOfficialHistoryAddress) +
                                                 "\nprogramma=" + path_text(this_program()) + "\n");
  // The single message must contain "registrata di nuovo"; afterwards only the folder's own id is
  // on, the old file is gone, and the record has SuperEnalotto reminders on although the old file
  // had no such field.
  const std::vector<std::string> said = renew_schedules(schedule, state.path());
  ASSERT_EQ(said.size(), 1u);
  EXPECT_NE(said[0].find("registrata di nuovo"), std::string::npos) << said[0];
  EXPECT_EQ(schedule.ids(), std::vector<std::string>{schedule_id(archives)});
  EXPECT_FALSE(fs::exists(state / "pianificazione"));
  ASSERT_TRUE(kept_schedule(state.path(), archives));
  EXPECT_TRUE(kept_schedule(state.path(), archives)->super_enalotto);
  // Done once: the next look finds nothing to do.
  EXPECT_TRUE(renew_schedules(schedule, state.path()).empty());
}

TEST(AutoSchedule, AFolderThatCannotBeRunUnattendedIsRefused) {
  test::TempFolder state;
  FakeSchedule schedule;
  // shows names the case in a failure message; why is a fragment that the ArchiveError text must
  // contain.
  struct Case {
    const char* shows;
    fs::path folder;
    const char* why;
  };
  fs::create_directories(state / "vuota");
  for (const Case& c : {
           Case{"a folder that is not there", state / "nessuna", "non c'è"},
           Case{"a folder without a Lotto archive", state / "vuota", "non c'è un archivio"},
           Case{"a name with a line break", state / "a\ncapo", "un a capo"},
#ifndef _WIN32
           // (Windows' names are UTF-16: any of them has a UTF-8 form.)
           Case{"a name that is no UTF-8", state / "Caff\xE9", "caratteri non validi"},
#endif
       }) {
    // Reaching ADD_FAILURE means nothing was thrown; an exception other than ArchiveError leaves
    // the loop and fails the test.
    try {
      switch_schedule_on(schedule, state.path(), {c.folder, kOfficialHistoryAddress, {}, true});
      ADD_FAILURE() << c.shows;
    } catch (const ArchiveError& error) {
      EXPECT_NE(std::string(error.what()).find(c.why), std::string::npos)
          << c.shows << ": " << error.what();
    }
  }
  // No refused folder reaches turn_on, so the checks come before any registration.
  EXPECT_TRUE(schedule.registered.empty());
}

}  // namespace
}  // namespace trevanto
