/*
 * Exercises ArchiveMerge, which opens an archive of fixed-length records, takes draws one at a
 * time through add() or replace(), and writes them out in commit(). add() reports whether a draw
 * went after the newest stored record, went among the stored ones, or was already there, and it
 * leaves stored records as they are. The failure tests check that construction, add() or commit()
 * throw ArchiveError and leave the file byte for byte as it was. They cover damaged or
 * out-of-order archives, files another program changed between reading and commit, writes cut
 * short by a file size limit, and, on Windows, an archive held open. The last test drives
 * inserisci_estrazione on top of a merge.
 */
#include "archive/archive_merge.h"

#include <gtest/gtest.h>

#include "tests/support/case_name.h"

#include <map>

#ifdef _WIN32
#include <windows.h>
#endif

#include "archive/archive_error.h"
#include "archive/inserisci_estrazione.h"
#include "archive/record_format.h"
#include "tests/support/draws.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/temp_folder.h"

namespace trevanto {
namespace {

using Outcome = ArchiveMerge::Outcome;
using test::TempFolder;

// Dates are written {day, month, year}, so kJan11 is 11 January 2024 and its key is 20240111. The
// constants are declared out of order on purpose of nothing: only their values matter.
constexpr DrawDate kJan11{11, 1, 2024}, kJan3{3, 1, 2024}, kJan5{5, 1, 2024}, kJan9{9, 1, 2024},
    kJan12{12, 1, 2024}, kJan2{2, 1, 2024}, kJan4{4, 1, 2024}, kJan16{16, 1, 2024},
    kJan18{18, 1, 2024};

// Stored draws get one set of numbers, new draws another: a stored record that an
// import wrongly overwrote would show.
std::string stored(const DrawDate& date) {
  // Every record built here has the same length for any date, so byte offsets of the form n *
  // kSuperEnalottoRecordLength land on record starts.
  return test::super_enalotto_record(date, test::sample_super_enalotto(1));
}
std::string fresh(const DrawDate& date) {
  return test::super_enalotto_record(date, test::sample_super_enalotto(2));
}

// Concatenates in the order given with no sorting, which lets tests build archives whose dates are
// out of order.
std::string archive_of(const std::vector<DrawDate>& dates) {
  std::string bytes;
  for (const auto& date : dates)
    bytes += stored(date);
  return bytes;
}

// One parameterised case: the stored dates, the draws passed to add() in that order, and the
// outcome expected from each add() call, position by position.
struct MergeCase {
  const char* shows;
  std::vector<DrawDate> archive;
  std::vector<DrawDate> draws;
  std::vector<Outcome> outcomes;
};

// Each MergeCase becomes its own test instance, built from the Values list below.
class MergeCases : public ::testing::TestWithParam<MergeCase> {};

TEST_P(MergeCases, PlacesEachDrawInDateOrderOrCountsItPresent) {
  const MergeCase& c = GetParam();
  TempFolder folder;
  folder.write("SE", archive_of(c.archive));

  // What the archive must hold afterwards: every stored record untouched, each new
  // date once, all in date order.
  std::map<DateKey, std::string> expected;
  // A std::map keyed by DateKey iterates in yyyymmdd order, which is date order, so concatenating
  // its values gives the expected file.
  for (const auto& date : c.archive)
    expected[date_key(date)] = stored(date);

  ArchiveMerge merge(folder / "SE", kSuperEnalottoRecordLength);
  std::vector<Outcome> outcomes;
  for (const auto& date : c.draws) {
    outcomes.push_back(merge.add(date_key(date), fresh(date)));
    // emplace does not overwrite an existing key, so a draw whose date is already stored or
    // already added keeps the first record, matching kAlreadyPresent.
    expected.emplace(date_key(date), fresh(date));
  }
  merge.commit();

  std::string expected_bytes;
  for (const auto& [key, record] : expected)
    expected_bytes += record;
  EXPECT_EQ(outcomes, c.outcomes);
  EXPECT_EQ(folder.read("SE"), expected_bytes);
  // After a successful commit no file of this name may be left in the folder.
  EXPECT_FALSE(folder.exists("10._2_"));
}

// In the last case, with 3 and 9 stored, 18 and then 12 are both kAppended because each is newer
// than the newest stored record, whatever order they arrive in. 4 and 2 are kInserted. The second
// 12 is kAlreadyPresent because it was already added, 16 is kAppended, and 9 is kAlreadyPresent.
INSTANTIATE_TEST_SUITE_P(
    Archive, MergeCases,
    ::testing::Values(
        MergeCase{"newer than the newest record: appended",
                  {kJan3, kJan5, kJan9},
                  {kJan12},
                  {Outcome::kAppended}},
        MergeCase{"same date as the newest record: present",
                  {kJan3, kJan5, kJan9},
                  {kJan9},
                  {Outcome::kAlreadyPresent}},
        MergeCase{"same date as a middle record: present",
                  {kJan3, kJan5, kJan9},
                  {kJan5},
                  {Outcome::kAlreadyPresent}},
        MergeCase{"same date as the oldest record: present",
                  {kJan3, kJan5, kJan9},
                  {kJan3},
                  {Outcome::kAlreadyPresent}},
        MergeCase{"between the two newest: inserted",
                  {kJan3, kJan5, kJan9},
                  {{7, 1, 2024}},
                  {Outcome::kInserted}},
        MergeCase{
            "between two records: inserted", {kJan3, kJan5, kJan9}, {kJan4}, {Outcome::kInserted}},
        MergeCase{"older than every record: inserted first",
                  {kJan3, kJan5, kJan9},
                  {kJan2},
                  {Outcome::kInserted}},
        MergeCase{"empty archive: first record", {}, {kJan5}, {Outcome::kAppended}},
        MergeCase{"one record, older draw: inserted first", {kJan5}, {kJan3}, {Outcome::kInserted}},
        MergeCase{"one record, same draw: present", {kJan5}, {kJan5}, {Outcome::kAlreadyPresent}},
        MergeCase{"two records, older draw: inserted first",
                  {kJan5, kJan9},
                  {kJan3},
                  {Outcome::kInserted}},
        MergeCase{"the same draw twice: appended, then present",
                  {kJan3},
                  {kJan5, kJan5},
                  {Outcome::kAppended, Outcome::kAlreadyPresent}},
        MergeCase{"several draws in any order, one of them twice",
                  {kJan3, kJan9},
                  {kJan18, kJan12, kJan4, kJan2, kJan12, kJan16, kJan9},
                  {Outcome::kAppended, Outcome::kAppended, Outcome::kInserted, Outcome::kInserted,
                   Outcome::kAlreadyPresent, Outcome::kAppended, Outcome::kAlreadyPresent}}),
    test::CaseName());

TEST(ArchiveMerge, AppendReadsOnlyTheNewestDatesOfAnyArchive) {
  // A damaged record anywhere but among the newest two is never looked at by a newer
  // draw.
  TempFolder folder;
  std::string bytes = archive_of({kJan3, kJan5, kJan9, kJan11});
  // Overwrites the nine-character date text at the start of the second record, the kJan5 one. The
  // appended file must still carry that damaged record unchanged.
  bytes.replace(kSuperEnalottoRecordLength, 9, "XXXXXXXXX");
  folder.write("SE", bytes);
  ArchiveMerge merge(folder / "SE", kSuperEnalottoRecordLength);
  EXPECT_EQ(merge.add(date_key(kJan12), fresh(kJan12)), Outcome::kAppended);
  merge.commit();
  EXPECT_EQ(folder.read("SE"), bytes + fresh(kJan12));
}

TEST(ArchiveMerge, AnArchiveOutOfOrderWhereTheDrawGoesIsRefusedNotGivenADuplicate) {
  struct Case {
    std::vector<DrawDate> archive;
    DrawDate draw;
  };
  // In the first case the file's last record is 5, so 9 looks newer and would be appended beside
  // the stored 9. In the second case 9 would go between stored records. In the third case the file
  // starts with 9.
  for (const Case& c : {Case{{kJan3, kJan9, kJan5}, kJan9},          // would be appended
                        Case{{kJan3, kJan9, kJan5, kJan12}, kJan9},  // would be inserted
                        Case{{kJan9, kJan3, kJan5}, kJan4}}) {
    TempFolder folder;
    const std::string bytes = archive_of(c.archive);
    folder.write("SE", bytes);
    ArchiveMerge merge(folder / "SE", kSuperEnalottoRecordLength);
    try {
      // The refusal must come from add() itself, before any commit.
      merge.add(date_key(c.draw), fresh(c.draw));
      ADD_FAILURE() << "a draw went into an archive out of order";
    } catch (const ArchiveError& failure) {
      EXPECT_NE(std::string(failure.what())
                    .find("non sono in ordine di data (trevanto-cli check "
                          "--repair può ripararlo)"),
                std::string::npos)
          << failure.what();
    }
    EXPECT_EQ(folder.read("SE"), bytes);
  }
}

TEST(ArchiveMerge, RefusesADamagedArchiveBeforeWritingAnything) {
  TempFolder folder;
  const std::string sound = archive_of({kJan3, kJan5, kJan9});

  // The two extra bytes leave a size that is not a multiple of the record length, and the
  // constructor refuses that.
  folder.write("SE", sound + "12");  // not a whole number of records
  EXPECT_THROW(ArchiveMerge(folder / "SE", kSuperEnalottoRecordLength), ArchiveError);
  EXPECT_EQ(folder.read("SE"), sound + "12");

  std::string damaged = sound;
  // Offset 2 of the third record is the three-letter month code after the two-digit day. With ZZZ
  // in place of GEN the size is still whole, so construction succeeds and only add() fails.
  damaged.replace(2 * kSuperEnalottoRecordLength + 2, 3, "ZZZ");  // the newest date
  folder.write("SE", damaged);
  ArchiveMerge merge(folder / "SE", kSuperEnalottoRecordLength);
  EXPECT_THROW(merge.add(date_key(kJan12), fresh(kJan12)), ArchiveError);
  EXPECT_EQ(folder.read("SE"), damaged);

  // A file that does not exist is refused at construction.
  EXPECT_THROW(ArchiveMerge(folder / "missing", kSuperEnalottoRecordLength), ArchiveError);
}

// Another program (a companion's own update) appends a draw after the dates were read:
// the commit is refused, whether it would append or rewrite, and that draw stays.
TEST(ArchiveMerge, ADrawAnotherProgramAppendedMeanwhileIsKept) {
  // kJan18 would be appended and kJan4 would need the archive rewritten, so both commit paths meet
  // the changed file.
  for (const DrawDate& added : {kJan18, kJan4}) {
    TempFolder folder;
    const std::string before = archive_of({kJan3, kJan5, kJan9});
    folder.write("SE", before);
    ArchiveMerge merge(folder / "SE", kSuperEnalottoRecordLength);
    merge.add(date_key(added), fresh(added));
    // The archive grows by one record after the merge has read it and before commit.
    folder.write("SE", before + stored(kJan16));
    EXPECT_THROW(merge.commit(), ArchiveError);
    EXPECT_EQ(folder.read("SE"), before + stored(kJan16)) << added.day;
  }
}

TEST(ArchiveMerge, AFailedAppendLeavesTheArchiveAsItWas) {
  if (!test::FileSizeLimit::supported())
    GTEST_SKIP() << test::FileSizeLimit::kWhyUnsupported;
  TempFolder folder;
  const std::string before = archive_of({kJan3, kJan5});
  folder.write("SE", before);
  ArchiveMerge merge(folder / "SE", kSuperEnalottoRecordLength);
  merge.add(date_key(kJan9), fresh(kJan9));
  merge.add(date_key(kJan12), fresh(kJan12));
  {
    // Room for one more record, not for two: the append stops half-way.
    test::FileSizeLimit limit(before.size() + kSuperEnalottoRecordLength + 5);
    EXPECT_THROW(merge.commit(), ArchiveError);
  }
  EXPECT_EQ(folder.read("SE"), before);
}

TEST(ArchiveMerge, AFailedInsertionLeavesTheArchiveAsItWasAndNoTemporaryFile) {
  if (!test::FileSizeLimit::supported())
    GTEST_SKIP() << test::FileSizeLimit::kWhyUnsupported;
  TempFolder folder;
  const std::string before = archive_of({kJan3, kJan5, kJan9});
  folder.write("SE", before);
  ArchiveMerge merge(folder / "SE", kSuperEnalottoRecordLength);
  merge.add(date_key(kJan4), fresh(kJan4));
  {
    // A limit equal to the current size leaves no room for a file one record longer, so the
    // rewrite for kJan4 cannot complete.
    test::FileSizeLimit limit(before.size());
    EXPECT_THROW(merge.commit(), ArchiveError);
  }
  EXPECT_EQ(folder.read("SE"), before);
  EXPECT_FALSE(folder.exists("10._2_"));
}

// A replacement rewrites the archive with the one record changed, among insertions
// before and after it; add() never changes a stored date, and a date the archive lacks
// cannot be replaced.
TEST(ArchiveMerge, ReplacesOneRecordAmongInsertionsAndNothingElse) {
  TempFolder folder;
  folder.write("SE", archive_of({kJan3, kJan5, kJan9}));
  ArchiveMerge merge(folder / "SE", kSuperEnalottoRecordLength);
  // kJan5 is stored, so add() reports it present and does not change it; only replace() below
  // does.
  EXPECT_EQ(merge.add(date_key(kJan5), fresh(kJan5)), Outcome::kAlreadyPresent);
  merge.add(date_key(kJan4), fresh(kJan4));
  // replace() returns the record it displaces, here the stored one.
  EXPECT_EQ(merge.replace(date_key(kJan5), fresh(kJan5)), stored(kJan5));
  merge.add(date_key(kJan12), fresh(kJan12));
  // stored_record() already sees the replacement before commit.
  EXPECT_EQ(merge.stored_record(date_key(kJan5)), fresh(kJan5));
  EXPECT_THROW(merge.replace(date_key(kJan11), fresh(kJan11)), ArchiveError);
  // Two pending records, kJan4 and kJan12; the replacement is not counted among them.
  EXPECT_EQ(merge.pending_count(), 2u);
  merge.commit();
  EXPECT_EQ(folder.read("SE"),
            stored(kJan3) + fresh(kJan4) + fresh(kJan5) + stored(kJan9) + fresh(kJan12));
  EXPECT_EQ(merge.record_count(), 5);
}

TEST(ArchiveMerge, AReplacementOfARecordChangedMeanwhileWritesNothing) {
  TempFolder folder;
  const std::string before = archive_of({kJan3, kJan5, kJan9});
  folder.write("SE", before);
  ArchiveMerge merge(folder / "SE", kSuperEnalottoRecordLength);
  // The merge remembers the kJan5 record it read, and commit finds a different one there.
  merge.replace(date_key(kJan5), fresh(kJan5));
  // Another program put its own numbers there since.
  const std::string changed = stored(kJan3) +
                              test::super_enalotto_record(kJan5, test::sample_super_enalotto(3)) +
                              stored(kJan9);
  folder.write("SE", changed);
  EXPECT_THROW(merge.commit(), ArchiveError);
  EXPECT_EQ(folder.read("SE"), changed);
  EXPECT_FALSE(folder.exists("10._2_"));
}

TEST(ArchiveMerge, AnArchiveHeldOpenByAnotherProgramIsNamedAndLeftWhole) {
#ifndef _WIN32
  GTEST_SKIP() << "only Windows refuses to replace a file another program holds open";
#else
  TempFolder folder;
  const std::string before = archive_of({kJan3, kJan5, kJan9});
  folder.write("SE", before);
  ArchiveMerge merge(folder / "SE", kSuperEnalottoRecordLength);
  merge.add(date_key(kJan4), fresh(kJan4));
  // A companion program reading the archive, sharing it for reading only.
  HANDLE companion = CreateFileW((folder / "SE").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(companion, INVALID_HANDLE_VALUE);
  try {
    merge.commit();
    ADD_FAILURE() << "replaced an archive held open";
  } catch (const ArchiveError& failure) {
    // The error message must contain "in uso" to say the archive is in use.
    EXPECT_NE(std::string(failure.what()).find("in uso"), std::string::npos) << failure.what();
  }
  // The handle is closed before the archive is read back and checked.
  CloseHandle(companion);
  EXPECT_EQ(folder.read("SE"), before);
  EXPECT_FALSE(folder.exists("10._2_"));
#endif
}

TEST(ArchiveMerge, InsertsIntoTheRealHistoryKeepingEveryOtherRecord) {
  TempFolder folder;
  const std::string real = test::read_file(test::real_archive("00"));
  folder.write("00", real);
  // Drop a stored draw from the middle, then merge it back.
  const std::size_t index = 4000;
  // Record 4000 of the real history is cut out, so the file passed to the merge has one record
  // fewer than real.
  const std::string removed = real.substr(index * kLottoRecordLength11, kLottoRecordLength11);
  std::string without = real;
  without.erase(index * kLottoRecordLength11, kLottoRecordLength11);
  folder.write("00", without);

  const DrawDate date = *parse_archive_date_text(removed);
  ArchiveMerge merge(folder / "00", kLottoRecordLength11);
  // The removed record sits between stored ones, so it is inserted, not appended.
  EXPECT_EQ(merge.add(date_key(date), removed), Outcome::kInserted);
  // Every other stored draw, oldest and newest included, is already there.
  for (std::size_t i : {std::size_t{0}, std::size_t{1}, std::size_t{3999}, std::size_t{7368}}) {
    const std::string other = without.substr(i * kLottoRecordLength11, kLottoRecordLength11);
    EXPECT_EQ(merge.add(date_key(*parse_archive_date_text(other)), other),
              Outcome::kAlreadyPresent);
  }
  merge.commit();
  // After commit the file must equal the untouched history, byte for byte.
  EXPECT_EQ(folder.read("00"), real);
}

TEST(InserisciEstrazione, WritesTheRecordAndMovesTheCounters) {
  TempFolder folder;
  folder.write("SE", archive_of({kJan3}));
  ArchiveMerge merge(folder / "SE", kSuperEnalottoRecordLength);
  // The record built is 25 characters: a nine-character date and eight two-digit numbers.
  const MergeInputs inputs{"SE", 25, 8, 20160114, "14", "GEN", "2016"};
  Numeri numeri{};
  const char* numbers[] = {"05", "12", "33", "47", "60", "88", "09", "71"};
  // numeri is filled from index 1; index 0 is left empty.
  for (int i = 0; i < 8; ++i)
    numeri[i + 1] = numbers[i];
  DrawCounters counters;

  // 2016 is older than the stored 2024 draw: inserted before it.
  EXPECT_EQ(inserisci_estrazione(merge, inputs, numeri, counters, CountInserted::kYes),
            "14GEN2016");
  // The same draw a second time returns nullopt and counts it as present.
  EXPECT_EQ(inserisci_estrazione(merge, inputs, numeri, counters, CountInserted::kYes),
            std::nullopt);
  merge.commit();
  EXPECT_EQ(folder.read("SE"), "14GEN20160512334760880971" + stored(kJan3));
  EXPECT_EQ(counters.estrazioni_inserite, 1);
  EXPECT_EQ(counters.estrazioni_presenti, 1);
  EXPECT_TRUE(counters.archivio_aggiornato);

  DrawCounters lotto_counters;
  ArchiveMerge again(folder / "SE", kSuperEnalottoRecordLength);
  const MergeInputs later{"SE", 25, 8, 20240120, "20", "GEN", "2024"};
  // With CountInserted::kNo the insertion is not counted, yet archivio_aggiornato is set. This
  // merge is never committed, so the file stays as it is.
  inserisci_estrazione(again, later, numeri, lotto_counters, CountInserted::kNo);
  EXPECT_EQ(lotto_counters.estrazioni_inserite, 0);
  EXPECT_TRUE(lotto_counters.archivio_aggiornato);
}

}  // namespace
}  // namespace trevanto
