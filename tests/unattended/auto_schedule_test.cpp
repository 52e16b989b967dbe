// What the program keeps of the schedule it switched on, and how it puts it right: a
// program moved elsewhere registers it again for itself, for the same folder; another
// history address is registered; nothing is registered while the schedule is off.
#include "unattended/auto_schedule.h"

#include <gtest/gtest.h>

#include "archive/archive_error.h"
#include "import/history_download.h"
#include "platform/this_program.h"
#include "tests/support/temp_folder.h"

namespace trevanto {
namespace {

namespace fs = std::filesystem;

class FakeSchedule : public Schedule {
 public:
  void turn_on(const ScheduledRun& run) override {
    registered.push_back(run);
    on = true;
  }
  void turn_off() override { on = false; }
  ScheduleStatus status() override { return ScheduleStatus{on, "prova", "", ""}; }
  std::vector<ScheduledRun> registered;
  bool on = false;
};

TEST(AutoSchedule, RunsThisFolderUnattendedWithTheAddressOnlyWhenItIsAnother) {
  test::TempFolder archives;
  const std::string folder = path_text(archives.path());
  const ScheduledRun usual = scheduled_run(archives.path(), kOfficialHistoryAddress);
  EXPECT_EQ(usual.program, this_program());
  EXPECT_EQ(usual.arguments, (std::vector<std::string>{"--folder", folder, "auto"}));
  const ScheduledRun other = scheduled_run(archives.path(), "http://altro.example/storico.zip");
  EXPECT_EQ(other.arguments, (std::vector<std::string>{"--folder", folder, "auto", "--url",
                                                       "http://altro.example/storico.zip"}));
}

TEST(AutoSchedule, AMovedProgramRegistersAgainForTheSameFolder) {
  test::TempFolder state;
  const fs::path archives = state / "archivi";
  FakeSchedule schedule;
  switch_schedule_on(schedule, state.path(), archives, kOfficialHistoryAddress);
  ASSERT_EQ(schedule.registered.size(), 1u);
  const auto kept = kept_schedule(state.path());
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->archive_folder, archives);
  EXPECT_EQ(kept->program, this_program());

  // Still where it was: nothing to do.
  EXPECT_FALSE(renew_schedule_if_moved(schedule, state.path()));
  // Registered from a copy since removed (a portable zip unpacked elsewhere).
  test::write_file(state / kKeptScheduleName, "cartella=" + path_text(archives) + "\nindirizzo=" +
                                                  std::string(kOfficialHistoryAddress) +
                                                  "\nprogramma=/vecchia/cartella/trevanto.exe\n");
  EXPECT_TRUE(renew_schedule_if_moved(schedule, state.path()));
  ASSERT_EQ(schedule.registered.size(), 2u);
  EXPECT_EQ(schedule.registered.back().program, this_program());
  EXPECT_EQ(schedule.registered.back().arguments[1], path_text(archives));
  EXPECT_EQ(kept_schedule(state.path())->program, this_program());

  // Another address: registered with it, the folder kept.
  renew_schedule_address(schedule, state.path(), "http://altro.example/storico.zip");
  ASSERT_EQ(schedule.registered.size(), 3u);
  EXPECT_EQ(schedule.registered.back().arguments.back(), "http://altro.example/storico.zip");
  EXPECT_EQ(kept_schedule(state.path())->address, "http://altro.example/storico.zip");
}

TEST(AutoSchedule, NothingIsRegisteredWhileItIsOff) {
  test::TempFolder state;
  FakeSchedule schedule;
  switch_schedule_on(schedule, state.path(), "/archivi", kOfficialHistoryAddress);
  switch_schedule_off(schedule, state.path());
  EXPECT_FALSE(kept_schedule(state.path()));
  // Turned off by other means (the uninstaller, systemctl): the record alone does not
  // turn it on again.
  switch_schedule_on(schedule, state.path(), "/archivi", kOfficialHistoryAddress);
  schedule.on = false;
  test::write_file(state / kKeptScheduleName, "cartella=/archivi\nindirizzo=x\nprogramma=/via\n");
  EXPECT_FALSE(renew_schedule_if_moved(schedule, state.path()));
  renew_schedule_address(schedule, state.path(), "http://altro.example/storico.zip");
  EXPECT_EQ(schedule.registered.size(), 2u);
  // A damaged record is no schedule.
  test::write_file(state / kKeptScheduleName, "cartella=\n");
  EXPECT_FALSE(kept_schedule(state.path()));
}

}  // namespace
}  // namespace trevanto
