#include "archive/rollback_journal.h"

#include <gtest/gtest.h>

#include "archive/archive_error.h"
#include "archive/record_format.h"
#include "tests/support/draws.h"
#include "tests/support/temp_folder.h"

namespace trevanto {
namespace {

const Journal kJournal{
    {ArchiveUndo{"00", 119, 238, {}},
     ArchiveUndo{"SE", 25, 50, {20240105}, {{20240102, "02GEN20240512334760880971"}}}},
    CounterUndo{"14", " 41\r\n"}};

TEST(RollbackJournal, ReadsBackOnlyWhatWasWrittenWhole) {
  const std::string text = format_journal(kJournal);
  EXPECT_EQ(parse_journal(text), kJournal);
  // Cut anywhere (the power went while it was written) or altered: not a journal.
  for (std::size_t length = 0; length < text.size(); ++length)
    EXPECT_FALSE(parse_journal(text.substr(0, length)).has_value()) << length;
  std::string altered = text;
  altered[text.find("238")] = '9';
  EXPECT_FALSE(parse_journal(altered).has_value());
}

std::string super(const DrawDate& date, int seed) {
  return test::super_enalotto_record(date, test::sample_super_enalotto(seed));
}

TEST(RollbackJournal, TakesBackAppendsInsertionsAndTheCounter) {
  test::TempFolder folder;
  const std::string old_se = super({2, 1, 2024}, 1) + super({9, 1, 2024}, 2);
  const Journal journal{
      {ArchiveUndo{
          "SE", kSuperEnalottoRecordLength, static_cast<std::int64_t>(old_se.size()), {20240104}}},
      CounterUndo{"14", " 41\r\n"}};
  // Before the rename, after it: both end as the old archive.
  for (const std::string& now :
       {old_se, super({2, 1, 2024}, 1) + super({4, 1, 2024}, 3) + super({9, 1, 2024}, 2)}) {
    folder.write("SE", now);
    folder.write("14", " 42\r\n");
    roll_back(folder.path(), journal);
    EXPECT_EQ(folder.read("SE"), old_se);
    EXPECT_EQ(folder.read("14"), " 41\r\n");
  }
  // Two insertions as an update file lists them, newest first, after the rename.
  folder.write("SE", super({2, 1, 2024}, 1) + super({4, 1, 2024}, 3) + super({6, 1, 2024}, 4) +
                         super({9, 1, 2024}, 2));
  roll_back(folder.path(), Journal{{ArchiveUndo{"SE",
                                                kSuperEnalottoRecordLength,
                                                static_cast<std::int64_t>(old_se.size()),
                                                {20240106, 20240104}}},
                                   {}});
  EXPECT_EQ(folder.read("SE"), old_se);
  // A torn append is cut back.
  folder.write("SE", old_se + super({11, 1, 2024}, 4).substr(0, 7));
  roll_back(
      folder.path(),
      Journal{{ArchiveUndo{
                  "SE", kSuperEnalottoRecordLength, static_cast<std::int64_t>(old_se.size()), {}}},
              {}});
  EXPECT_EQ(folder.read("SE"), old_se);
  // A file the journal cannot explain is refused, not guessed at.
  folder.write("SE", old_se.substr(0, 25));
  EXPECT_THROW(roll_back(folder.path(), journal), ArchiveError);
}

TEST(RollbackJournal, TakesBackAReplacementWithTheInsertionsOfItsStep) {
  test::TempFolder folder;
  const std::string old_se = super({2, 1, 2024}, 1) + super({9, 1, 2024}, 2);
  const Journal journal{{ArchiveUndo{"SE",
                                     kSuperEnalottoRecordLength,
                                     static_cast<std::int64_t>(old_se.size()),
                                     {20240104},
                                     {{20240109, super({9, 1, 2024}, 2)}}}},
                        {}};
  // Before the rename, after it: both end as the old archive.
  for (const std::string& now :
       {old_se, super({2, 1, 2024}, 1) + super({4, 1, 2024}, 3) + super({9, 1, 2024}, 5)}) {
    folder.write("SE", now);
    roll_back(folder.path(), journal);
    EXPECT_EQ(folder.read("SE"), old_se);
  }
  // A replacement alone keeps the length.
  folder.write("SE", super({2, 1, 2024}, 1) + super({9, 1, 2024}, 5));
  roll_back(folder.path(), Journal{{ArchiveUndo{"SE",
                                                kSuperEnalottoRecordLength,
                                                static_cast<std::int64_t>(old_se.size()),
                                                {},
                                                {{20240109, super({9, 1, 2024}, 2)}}}},
                                   {}});
  EXPECT_EQ(folder.read("SE"), old_se);
  // A replaced record that is no record is no journal.
  std::string text = format_journal(journal);
  text.replace(text.find("09GEN2024"), 9, "09XXX2024");
  EXPECT_FALSE(parse_journal(text).has_value());
}

// A journal that does not match the folder (a backup restored over it, a journal
// from elsewhere) is refused, never followed: the archive stays as it is.
TEST(RollbackJournal, RefusesWhatItCannotExplain) {
  const std::string se = super({2, 1, 2024}, 1) + super({9, 1, 2024}, 2);
  const auto length = static_cast<std::int64_t>(se.size());
  struct Case {
    const char* shows;
    ArchiveUndo undo;
  };
  for (const Case& c :
       {Case{"longer than the file", {"SE", kSuperEnalottoRecordLength, length + 25, {}}},
        Case{"an insertion the file lacks",
             {"SE", kSuperEnalottoRecordLength, length - 25, {20240105}}},
        Case{"an insertion that keeps too many",
             {"SE", kSuperEnalottoRecordLength, length - 50, {20240109}}}}) {
    test::TempFolder folder;
    folder.write("SE", se);
    EXPECT_THROW(roll_back(folder.path(), Journal{{c.undo}, {}}), ArchiveError) << c.shows;
    EXPECT_EQ(folder.read("SE"), se) << c.shows;
  }
  // A name that leaves the folder is no journal at all.
  for (const char* name : {"../00", "..", "sub/SE", "C:SE"}) {
    const std::string text =
        format_journal(Journal{{ArchiveUndo{name, kSuperEnalottoRecordLength, 0, {}}}, {}});
    EXPECT_FALSE(parse_journal(text).has_value()) << name;
    EXPECT_FALSE(parse_journal(format_journal(Journal{{}, CounterUndo{name, " 1\r\n"}}))) << name;
  }
}

TEST(RollbackJournal, RecoveryRemovesTheJournalAndSaysWhatItDid) {
  test::TempFolder folder;
  EXPECT_EQ(recover_interrupted_import(folder.path()), Recovery::kNothingToDo);
  folder.write(kJournalFileName, format_journal(kJournal).substr(0, 20));
  EXPECT_EQ(recover_interrupted_import(folder.path()), Recovery::kIncompleteJournalRemoved);
  EXPECT_FALSE(folder.exists(kJournalFileName));
}

}  // namespace
}  // namespace trevanto
