/*
 * Tests acq_Click, which imports the *.qze update files of a folder into the Lotto archive ("00",
 * else "10"), the SuperEnalotto archive "SE" and the Lotto counter "14". Each update record pairs
 * a Lotto draw with a SuperEnalotto draw, each with its own date, and either may be missing. The
 * fixture stores three January 2024 draws in each archive and 41 in the counter, and every import
 * first points the window state at the folder. The tests cover insertion in date order, rejected
 * files, failures that keep or take back earlier writes through a journal, the folder lock between
 * two imports, delay files, and the messages and progress shown.
 */
#include "import/update_import.h"

#include <gtest/gtest.h>

#include "archive/archive_error.h"

#include <condition_variable>
#include <mutex>
#include <thread>

#include "archive/delay_files.h"
#include "archive/folder_lock.h"
#include "archive/record_format.h"
#include "archive/rollback_journal.h"
#include "tests/support/draws.h"
#include "tests/support/fake_host.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/temp_folder.h"

namespace trevanto {
namespace {

using test::ShownMessage;
using test::TempFolder;

// January 2024 dates: SetUp stores the kOld ones, the kNew ones come after them, and kMiddle falls
// between kOld2 and kOld3. kNone, the default DrawDate, marks the game absent from an update
// record.
constexpr DrawDate kOld1{2, 1, 2024}, kOld2{4, 1, 2024}, kOld3{9, 1, 2024};
constexpr DrawDate kNew1{11, 1, 2024}, kNew2{13, 1, 2024};
constexpr DrawDate kMiddle{5, 1, 2024};
constexpr DrawDate kNone{};

// wheels = 11 gives the "00" form; 10 gives the "10" form.
std::string lotto(const DrawDate& date, int seed, int wheels = 11) {
  return test::lotto_record(date, test::sample_wheels(seed), wheels);
}
std::string super(const DrawDate& date, int seed) {
  return test::super_enalotto_record(date, test::sample_super_enalotto(seed));
}
// Both halves come from the same seed, so update(d, d, s) carries exactly lotto(d, s) and super(d,
// s).
std::string update(const DrawDate& lotto_date, const DrawDate& super_date, int seed) {
  return test::update_record(lotto_date, test::sample_wheels(seed), super_date,
                             test::sample_super_enalotto(seed));
}

class UpdateImport : public ::testing::Test {
 protected:
  void SetUp() override {
    stored_00 = lotto(kOld1, 1) + lotto(kOld2, 2) + lotto(kOld3, 3);
    stored_se = super(kOld1, 1) + super(kOld2, 2) + super(kOld3, 3);
    folder.write("00", stored_00);
    folder.write("SE", stored_se);
    folder.write("14", " 41\r\n");
  }

  // Points the lists and the archive folder at the temporary folder on every call, then runs the
  // import.
  ImportReport import() {
    state.lists.point_at(folder.path());
    state.archive_folder = folder.path();
    return acq_Click(state, host.host);
  }

  const std::vector<ShownMessage>& messages() const { return host.fake.messages; }

  TempFolder folder;
  WindowState state;
  test::FakeImportHost host;
  std::string stored_00;
  std::string stored_se;
};

TEST_F(UpdateImport, AppendsNewDrawsToBothArchivesAndBumpsTheCounter) {
  folder.write("a.qze", update(kNew1, kNew1, 5) + update(kNew2, kNew2, 6));
  const ImportReport report = import();

  EXPECT_EQ(folder.read("00"), stored_00 + lotto(kNew1, 5) + lotto(kNew2, 6));
  EXPECT_EQ(folder.read("SE"), stored_se + super(kNew1, 5) + super(kNew2, 6));
  // 41 plus the two Lotto draws added.
  EXPECT_EQ(folder.read("14"), " 43\r\n");
  EXPECT_EQ(messages(), std::vector<ShownMessage>{test::success_message()});
  // With two records in the one file, current progress shows 50 after the first and 100 after the
  // second, then 0. Total progress shows 100 after the only file, then 0.
  EXPECT_EQ(host.fake.current, (std::vector<int>{50, 100, 0}));
  EXPECT_EQ(host.fake.total, (std::vector<int>{100, 0}));
  EXPECT_EQ(host.fake.busy_changes, (std::vector<bool>{true, false}));
  ASSERT_EQ(report.tallies.size(), 2u);
  EXPECT_EQ(report.tallies[0].archive_name, "00");
  EXPECT_EQ(report.tallies[0].inserted, 2);
  EXPECT_EQ(report.tallies[1].archive_name, "SE");
  EXPECT_EQ(report.imported_files, std::vector<std::string>{"a.qze"});
  EXPECT_EQ(state.counters.estrazioni_inserite, 2);  // only the SuperEnalotto draws count
  EXPECT_FALSE(state.import_running);
}

TEST_F(UpdateImport, TheSameDrawTwiceIsStoredOnceAndCountedPresentInEachArchive) {
  folder.write("a.qze", update(kNew1, kNew1, 5) + update(kNew1, kNew1, 5));
  import();
  EXPECT_EQ(folder.read("00"), stored_00 + lotto(kNew1, 5));
  EXPECT_EQ(folder.read("SE"), stored_se + super(kNew1, 5));
  EXPECT_EQ(folder.read("14"), " 42\r\n");
  // The second copy is present once in "00" and once in "SE", giving 2.
  EXPECT_EQ(state.counters.estrazioni_presenti, 2);
}

TEST_F(UpdateImport, OlderDrawsGoInDateOrderAndStoredOnesAreLeftAlone) {
  // Newest first, as full-history files come: one already stored (the oldest record),
  // one between stored records, one before them all.
  folder.write("a.qze", update(kMiddle, kMiddle, 7) + update(kOld1, kOld1, 1) +
                            update({1, 1, 2024}, kNone, 9));
  const ImportReport report = import();
  // 1 January has no SuperEnalotto half, so "SE" gains only kMiddle. kOld1 is already in both
  // archives.
  EXPECT_EQ(folder.read("00"), lotto({1, 1, 2024}, 9) + lotto(kOld1, 1) + lotto(kOld2, 2) +
                                   lotto(kMiddle, 7) + lotto(kOld3, 3));
  EXPECT_EQ(folder.read("SE"),
            super(kOld1, 1) + super(kOld2, 2) + super(kMiddle, 7) + super(kOld3, 3));
  EXPECT_EQ(folder.read("14"), " 43\r\n");
  // "00" gains 1 January and kMiddle, and finds kOld1 present, so the counter goes 41 + 2 = 43.
  EXPECT_EQ(report.tallies[0].inserted, 2);
  EXPECT_EQ(report.tallies[0].present, 1);
  // The temporary file name used by the insertions must not remain afterwards.
  EXPECT_FALSE(folder.exists("10._2_"));
}

TEST_F(UpdateImport, FillsAnEmptyArchive) {
  folder.write("00", "");
  folder.write("a.qze", update(kNew2, kNone, 5) + update(kNew1, kNone, 6));
  import();
  // The records come newest first, yet the empty archive still ends in date order.
  EXPECT_EQ(folder.read("00"), lotto(kNew1, 6) + lotto(kNew2, 5));
}

TEST_F(UpdateImport, ArchiveChoiceAndCounterFollowTheFilesInTheFolder) {
  // "00" wins over "10", which stays byte for byte; without "14" no counter appears.
  const std::string stored_10 = lotto(kOld1, 1, 10);
  folder.write("10", stored_10);
  std::filesystem::remove(folder / "14");
  folder.write("a.qze", update(kNew1, kNew1, 5));
  import();
  EXPECT_EQ(folder.read("10"), stored_10);
  EXPECT_EQ(folder.read("00"), stored_00 + lotto(kNew1, 5));
  EXPECT_FALSE(folder.exists("14"));
}

TEST_F(UpdateImport, TenWheelArchiveDropsTheNazionaleBlock) {
  std::filesystem::remove(folder / "00");
  const std::string stored_10 = lotto(kOld1, 1, 10);
  folder.write("10", stored_10);
  folder.write("a.qze", update(kNew1, kNew1, 5));
  import();
  EXPECT_EQ(folder.read("10"), stored_10 + lotto(kNew1, 5, 10));
  // 109 bytes: the 9-character date, as in "02GEN2024", plus ten wheels of five two-digit numbers,
  // which is 100 digits.
  EXPECT_EQ(lotto(kNew1, 5, 10).size(), 109u);
}

TEST_F(UpdateImport, NonConformingFilesAreRejectedWholeAndTheImportGoesOn) {
  host.fake.watched_folder = folder.path();
  std::string damaged = update(kNew1, kNew1, 5) + update(kNew2, kNew2, 6);
  // Update records are 69 bytes, so index 70 is byte 1 of the second record. a.qze is refused as a
  // whole even though its first record is sound.
  damaged[69 + 1] = 13;  // month 13 in the second record
  folder.write("a.qze", damaged);
  folder.write("B.QZE", update(kNew1, kNew1, 7));
  // Seventy bytes of value 1, refused like a.qze.
  folder.write("x.qze", std::string(70, '\1'));
  const ImportReport report = import();

  // Only B.QZE's draws land; its upper-case name is read like the others.
  EXPECT_EQ(folder.read("00"), stored_00 + lotto(kNew1, 7));
  EXPECT_EQ(folder.read("SE"), stored_se + super(kNew1, 7));
  EXPECT_EQ(messages(),
            (std::vector<ShownMessage>{
                {"Formato file (a.qze) non conforme.", "TREVANTO", MessageIcon::kExclamation},
                {"Formato file (x.qze) non conforme.", "TREVANTO", MessageIcon::kExclamation},
                test::success_message()}));
  // Three files, with total progress rising by a third after each (33, 66, 100), then the reset.
  EXPECT_EQ(host.fake.total, (std::vector<int>{33, 66, 100, 0}));
  EXPECT_EQ(report.imported_files, std::vector<std::string>{"B.QZE"});
  EXPECT_EQ(report.rejected_files, (std::vector<std::string>{"a.qze", "x.qze"}));
  EXPECT_FALSE(report.ended_on_error);
  // No message keeps another import waiting on the folder while the user reads it.
  EXPECT_EQ(host.fake.folder_free, (std::vector<bool>{true, true, true}));
}

TEST_F(UpdateImport, NothingNewEndsSilentlyEvenAfterAnEarlierImportStoredDraws) {
  // Set as if an earlier import had stored draws; the run must clear it and show no message.
  state.counters.archivio_aggiornato = true;
  folder.write("a.qze", update(kOld3, kOld3, 3));
  import();
  EXPECT_TRUE(messages().empty());
  EXPECT_EQ(folder.read("00"), stored_00);
  EXPECT_FALSE(state.counters.archivio_aggiornato);

  // No update file at all is said, never taken for success.
  std::filesystem::remove(folder / "a.qze");
  state.counters.archivio_aggiornato = true;
  const ImportReport report = import();
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_EQ(messages()[0].text, "Nessun file di aggiornamento (*.qze) nella cartella \"" +
                                    path_text(folder.path()) + "\".");
  // With no file, no tallies are reported.
  EXPECT_TRUE(report.tallies.empty());
}

TEST_F(UpdateImport, ADamagedArchiveStopsTheImportWithTheTwoMessages) {
  // One extra byte leaves "SE" a byte past its last whole 25-byte record.
  folder.write("SE", stored_se + "1");
  folder.write("a.qze", update(kNew1, kNew1, 5));
  const ImportReport report = import();
  EXPECT_TRUE(report.ended_on_error);
  ASSERT_EQ(messages().size(), 2u);
  EXPECT_EQ(messages()[0], test::archive_trouble_message());
  EXPECT_EQ(messages()[1].title, "TREVANTO - RILEVAZIONE ERRORE");
  EXPECT_NE(messages()[1].text.find("SE"), std::string::npos) << messages()[1].text;
  // The file failed as a whole: its Lotto draw was not written either.
  EXPECT_EQ(folder.read("00"), stored_00);
  // The counter is not raised either.
  EXPECT_EQ(folder.read("14"), " 41\r\n");
  EXPECT_EQ(host.fake.busy_changes, (std::vector<bool>{true, false}));
}

TEST_F(UpdateImport, DrawsOfFilesDoneBeforeAFailureStayStored) {
  // a.qze carries only a Lotto draw; b.qze also a SuperEnalotto one, for a damaged "SE".
  folder.write("SE", stored_se + "1");
  folder.write("a.qze", update(kNew1, kNone, 5));
  folder.write("b.qze", update(kNew2, kNew2, 6));
  const ImportReport report = import();
  EXPECT_TRUE(report.ended_on_error);
  EXPECT_EQ(folder.read("00"), stored_00 + lotto(kNew1, 5));
  // a.qze's Lotto draw is stored and counted (42); b.qze stopped at "SE" before anything of it was
  // written.
  EXPECT_EQ(folder.read("14"), " 42\r\n");
  EXPECT_EQ(report.imported_files, std::vector<std::string>{"a.qze"});
  // The counts tell only what was written: b.qze's Lotto draw was not.
  ASSERT_EQ(report.tallies.size(), 1u);
  EXPECT_EQ(report.tallies[0].archive_name, "00");
  EXPECT_EQ(report.tallies[0].inserted, 1);
  // The delay files follow the draws that stayed stored.
  EXPECT_EQ(folder.read("0").substr(0, 3), "**\n");
  EXPECT_TRUE(folder.exists("10"));
}

// A counter that does not read as a number stops the run before "00" is touched, and the counter
// file keeps its text.
TEST_F(UpdateImport, ADamagedCounterStopsTheImportBeforeTheArchiveIsWritten) {
  folder.write("14", "guasto\r\n");
  folder.write("a.qze", update(kNew1, kNone, 5));
  EXPECT_TRUE(import().ended_on_error);
  EXPECT_EQ(folder.read("00"), stored_00);
  EXPECT_EQ(folder.read("14"), "guasto\r\n");
}

TEST_F(UpdateImport, AFailedWriteLeavesArchivesAndCounterAsTheyWere) {
  if (!test::FileSizeLimit::supported())
    GTEST_SKIP() << test::FileSizeLimit::kWhyUnsupported;
  folder.write("a.qze", update(kNew1, kNew1, 5) + update(kMiddle, kMiddle, 6));
  {
    // Inside this block, files may grow to the length of "00" plus 10 bytes, too little for
    // another Lotto record. The limit ends with the block, before the files are read back.
    test::FileSizeLimit limit(stored_00.size() + 10);
    EXPECT_TRUE(import().ended_on_error);
  }
  EXPECT_EQ(folder.read("00"), stored_00);
  EXPECT_EQ(folder.read("SE"), stored_se);
  EXPECT_EQ(folder.read("14"), " 41\r\n");
  EXPECT_FALSE(folder.exists("10._2_"));
  EXPECT_EQ(messages().at(0), test::archive_trouble_message());
}

// The Lotto archive written, then the SuperEnalotto one fails: the step takes the
// Lotto draw back, or "00" would hold a draw that "14" never counted.
TEST_F(UpdateImport, ASecondArchiveThatFailsTakesBackTheFirst) {
  if (!test::FileSizeLimit::supported())
    GTEST_SKIP() << test::FileSizeLimit::kWhyUnsupported;
  // 28 February records plus the 3 stored ones make 31 × 25 = 775 bytes.
  std::string long_se;  // longer than "00" will be: only its own append fails
  for (int day = 1; day <= 28; ++day)
    long_se += super(DrawDate{day, 2, 2023}, day);
  long_se += stored_se;
  folder.write("SE", long_se);
  folder.write("a.qze", update(kNew1, kNew1, 5));
  // Enough for "00" to take its one new record, but already below the size of "SE". ASSERT_LT
  // checks that premise, so only the "SE" append fails.
  const std::size_t room = stored_00.size() + lotto(kNew1, 5).size() + 10;
  ASSERT_LT(room, long_se.size());
  {
    test::FileSizeLimit limit(room);
    EXPECT_TRUE(import().ended_on_error);
  }
  EXPECT_EQ(folder.read("00"), stored_00);
  EXPECT_EQ(folder.read("SE"), long_se);
  EXPECT_EQ(folder.read("14"), " 41\r\n");
  // The journal is gone once the rollback is done, and a.qze stays in the folder.
  EXPECT_FALSE(folder.exists(std::string(kJournalFileName)));
  EXPECT_TRUE(folder.exists("a.qze"));
}

TEST_F(UpdateImport, SeesTheFolderAsItIsWhenItStarts) {
  import();  // the lists are pointed at the folder, which holds no update file yet
  folder.write("a.qze", update(kNew1, kNew1, 5));
  // a.qze was written after the first run pointed the lists, so this second run finds it only by
  // reading the folder again when it starts.
  acq_Click(state, host.host);
  EXPECT_EQ(folder.read("00"), stored_00 + lotto(kNew1, 5));

  // A file deleted since is no longer looked for.
  std::filesystem::remove(folder / "a.qze");
  host.fake.messages.clear();
  EXPECT_FALSE(acq_Click(state, host.host).ended_on_error);
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_EQ(messages()[0].text, "Nessun file di aggiornamento (*.qze) nella cartella \"" +
                                    path_text(folder.path()) + "\".");
}

TEST_F(UpdateImport, DoesNotStartWhileAnotherImportRuns) {
  folder.write("a.qze", update(kNew1, kNew1, 5));
  state.import_running = true;
  // import_running is already set, so the call returns unstarted and never touches the busy state.
  EXPECT_FALSE(import().started);
  EXPECT_EQ(folder.read("00"), stored_00);
  EXPECT_TRUE(host.fake.busy_changes.empty());
}

// Holds each import at its first progress step, after it has read the archives and
// before it writes them, until the other import gets there too (or a while has
// passed): without the folder's lock both would then write from the same reading.
class MeetingPoint {
 public:
  void arrive() {
    // Counts the arrival and wakes any waiter, then waits up to 500 ms for a second one. The
    // timeout lets an import that holds the folder lock go on alone when the other, blocked on
    // that lock, cannot arrive.
    std::unique_lock lock(mutex_);
    ++arrived_;
    changed_.notify_all();
    changed_.wait_for(lock, std::chrono::milliseconds(500), [&] { return arrived_ >= 2; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  int arrived_ = 0;
};

class ProgressThatMeets : public ProgressDisplay {
 public:
  explicit ProgressThatMeets(MeetingPoint& point) : point_(point) {}
  // Only the first current-progress call of each import meets, so each import waits at most once.
  void show_current_progress(int) override {
    if (!met_) {
      met_ = true;
      point_.arrive();
    }
  }
  void show_total_progress(int) override {}

 private:
  MeetingPoint& point_;
  bool met_ = false;
};

TEST_F(UpdateImport, TwoImportsOfOneFolderAtOnceEndAsOneAfterTheOther) {
  folder.write("a.qze", update(kNew1, kNew1, 5) + update(kMiddle, kMiddle, 6));
  folder.write("b.qze", update(kNew2, kNew2, 7));
  MeetingPoint point;
  ProgressThatMeets first_progress(point);
  ProgressThatMeets second_progress(point);
  test::FakeImportHost first_host;
  test::FakeImportHost second_host;
  // Each host is a fake except its progress display, which meets the other import.
  ImportHost first{first_host.fake, first_progress, first_host.fake, first_host.finish};
  ImportHost second{second_host.fake, second_progress, second_host.fake, second_host.finish};
  WindowState other;
  other.lists.point_at(folder.path());
  other.archive_folder = folder.path();
  state.lists.point_at(folder.path());
  state.archive_folder = folder.path();
  ImportReport second_report;
  std::thread second_import([&] { second_report = acq_Click(other, second); });
  const ImportReport first_report = acq_Click(state, first);
  second_import.join();

  // One after the other: both end well, and only one of them stores anything.
  EXPECT_FALSE(first_report.ended_on_error);
  EXPECT_FALSE(second_report.ended_on_error);
  auto all = first_host.fake.messages;
  all.insert(all.end(), second_host.fake.messages.begin(), second_host.fake.messages.end());
  // Exactly one success message in all: the import that writes second finds everything already
  // stored and ends silently.
  EXPECT_EQ(all, std::vector<ShownMessage>{test::success_message()});

  EXPECT_EQ(folder.read("00"), lotto(kOld1, 1) + lotto(kOld2, 2) + lotto(kMiddle, 6) +
                                   lotto(kOld3, 3) + lotto(kNew1, 5) + lotto(kNew2, 7));
  EXPECT_EQ(folder.read("SE"), super(kOld1, 1) + super(kOld2, 2) + super(kMiddle, 6) +
                                   super(kOld3, 3) + super(kNew1, 5) + super(kNew2, 7));
  // 41 plus kMiddle, kNew1 and kNew2 added to "00" makes 44.
  EXPECT_EQ(folder.read("14"), " 44\r\n");
}

TEST_F(UpdateImport, ABusyFolderStopsTheImportBeforeAnythingIsWritten) {
  folder.write("a.qze", update(kNew1, kNew1, 5));
  // The test holds the folder's lock itself, and lock_patience of 100 ms keeps the import's wait
  // for it short.
  const FolderLock other_import(folder.path());
  state.lock_patience = std::chrono::milliseconds(100);
  EXPECT_TRUE(import().ended_on_error);
  ASSERT_EQ(messages().size(), 2u);
  // rfind with position 0 returns 0 only when the second message starts with kFolderBusyText.
  EXPECT_EQ(messages()[1].text.rfind(kFolderBusyText, 0), 0u) << messages()[1].text;
  EXPECT_EQ(folder.read("00"), stored_00);
  EXPECT_EQ(folder.read("SE"), stored_se);
}

TEST_F(UpdateImport, AFileWhoseHalfHadNoArchiveIsKeptForLater) {
  std::filesystem::remove(folder / "00");
  folder.write("a.qze", update(kNew1, kNew1, 5));
  folder.write("b.qze", update(kNone, kNew2, 6));
  // No Lotto archive exists. a.qze's Lotto half has nowhere to go, so the file is kept. b.qze has
  // no Lotto half, so it is imported.
  const ImportReport report = import();
  EXPECT_EQ(report.kept_files, std::vector<std::string>{"a.qze"});
  EXPECT_EQ(report.imported_files, std::vector<std::string>{"b.qze"});
}

TEST_F(UpdateImport, FilesInThePlaceOfArchivesAndCountersAreErrorsNamedInItalian) {
  struct Case {
    const char* name;
    const char* expected;
  };
  for (const Case& c : {Case{"14", "è una cartella"}, Case{"SE", "è una cartella"}}) {
    // SetUp runs again each round to restore "00", "SE" and "14". The directory is removed at the
    // end so the next round can write that name as a file.
    SetUp();
    std::filesystem::remove(folder / c.name);
    std::filesystem::create_directory(folder / c.name);
    folder.write("a.qze", update(kNew1, kNew1, 5));
    host.fake.messages.clear();
    EXPECT_TRUE(import().ended_on_error) << c.name;
    ASSERT_EQ(messages().size(), 2u) << c.name;
    EXPECT_NE(messages()[1].text.find(c.expected), std::string::npos) << messages()[1].text;
    EXPECT_EQ(folder.read("00"), stored_00) << c.name;
    std::filesystem::remove(folder / c.name);
  }
}

TEST_F(UpdateImport, ACounterAtItsLargestValueIsRefusedNotWrapped) {
  // 9223372036854775807 is the largest signed 64-bit value. One more would wrap, so the run must
  // refuse and leave both files as they were.
  folder.write("14", " 9223372036854775807\r\n");
  folder.write("a.qze", update(kNew1, kNew1, 5));
  EXPECT_TRUE(import().ended_on_error);
  EXPECT_EQ(messages().at(1).text, "Il contatore delle estrazioni \"" + path_text(folder / "14") +
                                       "\" ha raggiunto il valore più alto che può contenere");
  EXPECT_EQ(folder.read("00"), stored_00);
  EXPECT_EQ(folder.read("14"), " 9223372036854775807\r\n");
}

TEST_F(UpdateImport, ATemporaryNameThatIsALinkIsNeverFollowed) {
#ifdef _WIN32
  GTEST_SKIP() << "symbolic links need special rights on Windows";
#endif
  folder.write("elsewhere", "precious");
  // A link at the temporary name points to "elsewhere". Placing kMiddle needs an insertion inside
  // "00", and the link's target must keep its bytes.
  std::filesystem::create_symlink(folder / "elsewhere", folder / "10._2_");
  folder.write("a.qze", update(kMiddle, kMiddle, 6));
  EXPECT_FALSE(import().ended_on_error);
  EXPECT_EQ(folder.read("elsewhere"), "precious");
  EXPECT_EQ(folder.read("00"),
            lotto(kOld1, 1) + lotto(kOld2, 2) + lotto(kMiddle, 6) + lotto(kOld3, 3));
}

TEST_F(UpdateImport, DelayFilesThatCannotBeWrittenAreNoSuccessAndAreRebuiltNextTime) {
  folder.write("a.qze", update(kNew1, kNew1, 5));
  // A non-empty directory named "3" blocks writing a delay file there, so the run fails and
  // kStaleDelaysFileName marks the delay files as stale.
  std::filesystem::create_directories(folder / "3" / "occupied");
  const ImportReport failed = import();
  EXPECT_TRUE(failed.ended_on_error);
  for (const auto& message : messages())
    EXPECT_NE(message, test::success_message());
  EXPECT_TRUE(folder.exists(kStaleDelaysFileName));

  // Nothing new to store the next time, but the stale delay files are rebuilt.
  std::filesystem::remove_all(folder / "3");
  host.fake.messages.clear();
  // With "3" cleared, a run with nothing new still rebuilds the delay files and removes the
  // marker.
  EXPECT_FALSE(import().ended_on_error);
  EXPECT_TRUE(folder.exists("3"));
  EXPECT_FALSE(folder.exists(kStaleDelaysFileName));
}

TEST_F(UpdateImport, AnInterruptedFileIsTakenBackBeforeTheNextImport) {
  // What a power cut in the middle of an append leaves: half a record, a journal.
  const std::string stored = stored_00;
  // The first 50 bytes of kNew1's record sit after the stored draws as a half-written append, with
  // the counter already at 42.
  folder.write("00", stored + lotto(kNew1, 5).substr(0, 50));
  folder.write("14", " 42\r\n");
  // The journal holds the length of "00" before that append and the counter's earlier text. The
  // import applies it first, then stores kNew1 again, so the counter ends at 42 once more.
  write_journal(
      folder.path(),
      Journal{
          {ArchiveUndo{"00", kLottoRecordLength11, static_cast<std::int64_t>(stored.size()), {}}},
          CounterUndo{"14", " 41\r\n"}});
  folder.write("a.qze", update(kNew1, kNone, 5));
  const ImportReport report = import();
  EXPECT_FALSE(report.ended_on_error);
  ASSERT_FALSE(messages().empty());
  EXPECT_EQ(messages()[0].text,
            "Un aggiornamento interrotto (chiusura improvvisa o mancanza di corrente) è stato "
            "annullato: gli archivi della cartella \"" +
                path_text(folder.path()) + "\" sono tornati com'erano prima di quel file.");
  EXPECT_EQ(folder.read("00"), stored + lotto(kNew1, 5));
  EXPECT_EQ(folder.read("14"), " 42\r\n");
  EXPECT_FALSE(folder.exists(kJournalFileName));
}

}  // namespace
}  // namespace trevanto
