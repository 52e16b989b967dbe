/*
 * Checks FileList, which lists the regular files of one folder whose names match a wildcard
 * pattern, and the matcher behind it. A list takes a snapshot when set_folder runs and keeps it
 * until the next call. A failed call throws and leaves the earlier folder and names in place.
 * Matching ignores case and compares whole names.
 */
#include "platform/file_list.h"

#include <gtest/gtest.h>

#include "archive/archive_error.h"
#include "tests/support/temp_folder.h"

namespace trevanto {
namespace {

TEST(FileList, MatchesIgnoringCaseAndListsInAlphabeticalOrder) {
  test::TempFolder folder;
  // The names test edge cases: "c.qze.bak" ends past the pattern, "100" is longer than "10", and
  // "se" must match "SE".
  for (const char* name : {"b.qze", "A.QZE", "c.qze.bak", "se", "00", "100", "notes.txt"}) {
    folder.write(name, "");
  }
  std::filesystem::create_directory(folder / "d.qze");  // a folder is no update file

  FileList updates("*.qze");
  updates.set_folder(folder.path());
  EXPECT_EQ(updates.names(), (std::vector<std::string>{"A.QZE", "b.qze"}));

  FileList super("SE");
  super.set_folder(folder.path());
  EXPECT_EQ(super.names(), std::vector<std::string>{"se"});
  EXPECT_EQ(super.first_path(), folder / "se");

  FileList ten("10");
  ten.set_folder(folder.path());
  // Whole names are matched, so "100" is not taken for "10" and the list stays empty.
  EXPECT_TRUE(ten.empty());
}

TEST(FileList, KeepsItsSnapshotUntilTheFolderIsSetAgain) {
  test::TempFolder folder;
  FileList archive("00");
  archive.set_folder(folder.path());
  // The file appears after the snapshot, so it is not seen until set_folder runs again.
  folder.write("00", "");
  EXPECT_TRUE(archive.empty());
  archive.set_folder(folder.path());
  EXPECT_EQ(archive.count(), 1u);

  // A missing folder throws ArchiveError; folder and count still show the earlier snapshot.
  EXPECT_THROW(archive.set_folder(folder / "missing"), ArchiveError);
  EXPECT_EQ(archive.folder(), folder.path());
  EXPECT_EQ(archive.count(), 1u);
}

TEST(FileList, PatternsWithStarsAndQuestionMarks) {
  EXPECT_TRUE(matches_pattern("x.qze", "*.qze"));
  // A star may match nothing, so ".qze" fits "*.qze".
  EXPECT_TRUE(matches_pattern(".qze", "*.qze"));
  EXPECT_TRUE(matches_pattern("a.b.QZE", "*.qze"));
  EXPECT_FALSE(matches_pattern("x.qzex", "*.qze"));
  EXPECT_TRUE(matches_pattern("14", "1?"));
  EXPECT_FALSE(matches_pattern("140", "14"));
}

}  // namespace
}  // namespace trevanto
