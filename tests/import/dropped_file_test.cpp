/*
 * Tests that examine_dropped_file sorts a dropped file, by its name and its bytes, into the import
 * that reads it, returning the text only for results pages. It also checks that a missing file
 * fails with its name in the error, and that copy_update_file_into picks a free numbered name
 * instead of overwriting. Each parameterised case writes one file into a fresh temporary folder
 * and checks the kind found.
 */
#include "import/dropped_file.h"

#include <gtest/gtest.h>

#include "archive/archive_error.h"
#include "tests/support/case_name.h"
#include "tests/support/temp_folder.h"

namespace trevanto {
namespace {

using test::TempFolder;

// One dropped file: its name, its bytes, and the kind it must be sorted into.
struct DroppedCase {
  const char* shows;
  const char* name;
  std::string bytes;
  DroppedKind kind;
};

class DroppedFiles : public testing::TestWithParam<DroppedCase> {};

TEST_P(DroppedFiles, GoToTheImportThatReadsThem) {
  const DroppedCase& c = GetParam();
  TempFolder folder;
  folder.write(c.name, c.bytes);
  const DroppedFile dropped = examine_dropped_file(folder / c.name);
  EXPECT_EQ(dropped.kind, c.kind);
  // Only the two results-page kinds carry the file's bytes as text; every other kind leaves text
  // empty.
  const bool page = c.kind == DroppedKind::kLottoText || c.kind == DroppedKind::kSuperEnalottoText;
  EXPECT_EQ(dropped.text, page ? c.bytes : std::string());
}

// The extension marks update files in either letter case. A tab-separated dated line, or a zip
// signature, marks the official history. SuperEnalotto pages are known by the word or by a Jolly
// line. A date of another shape, a plain page and an empty file all count as Lotto text.
INSTANTIATE_TEST_SUITE_P(
    Kinds, DroppedFiles,
    testing::Values(
        DroppedCase{"an update file by its extension", "ultime.qze", "anything",
                    DroppedKind::kUpdateFile},
        DroppedCase{"an update file in capitals", "ULTIME.QZE", "", DroppedKind::kUpdateFile},
        DroppedCase{"the official history as text", "storico.txt",
                    "1939/01/07\tBA\t58\t22\t47\t49\t69\n", DroppedKind::kOfficialHistory},
        DroppedCase{"the official history as a zip", "storico.zip",
                    std::string("PK\x03\x04", 4) + std::string(40, '\0'),
                    DroppedKind::kOfficialHistory},
        DroppedCase{"a Lotto results page", "pagina.txt",
                    "Estrazione del Lotto di sabato 9 gennaio 2024\nBARI 1 2 3 4 5\n",
                    DroppedKind::kLottoText},
        DroppedCase{"a SuperEnalotto page by its name", "se.html",
                    "<p>Estrazione SuperEnalotto</p> 1 2 3 4 5 6", DroppedKind::kSuperEnalottoText},
        DroppedCase{"a SuperEnalotto page by its Jolly", "se.txt",
                    "Numeri: 1 - 2 - 3 - 4 - 5 - 6\nJolly: 7\nSuperstar: 8\n",
                    DroppedKind::kSuperEnalottoText},
        DroppedCase{"a date that is not the history's shape", "pagina2.txt",
                    "2024/01/09 - BARI 1 2 3 4 5\n", DroppedKind::kLottoText},
        DroppedCase{"an empty file", "vuoto.txt", "", DroppedKind::kLottoText}),
    test::CaseName());

TEST(DroppedFile, AMissingFileIsNamedInTheFailure) {
  TempFolder folder;
  // The failure must be an ArchiveError whose text contains the missing file's name; returning
  // normally fails the test.
  try {
    examine_dropped_file(folder / "sparito.txt");
    FAIL() << "a missing file was read";
  } catch (const ArchiveError& failure) {
    EXPECT_NE(std::string(failure.what()).find("sparito.txt"), std::string::npos) << failure.what();
  }
}

TEST(DroppedFile, AnUpdateFileIsCopiedBesideOthersNeverOverThem) {
  TempFolder outside;
  TempFolder archives;
  outside.write("ultime.qze", "new");
  archives.write("ultime.qze", "old");
  archives.write("ultime-2.qze", "older");

  // ultime.qze and ultime-2.qze are taken, so the copy gets the next free number, 3, and both
  // existing files keep their bytes.
  copy_update_file_into(outside / "ultime.qze", archives.path());
  EXPECT_EQ(archives.read("ultime.qze"), "old");
  EXPECT_EQ(archives.read("ultime-2.qze"), "older");
  EXPECT_EQ(archives.read("ultime-3.qze"), "new");

  // One already in the archive folder stays where it is, alone.
  copy_update_file_into(archives / "ultime.qze", archives.path());
  EXPECT_FALSE(archives.exists("ultime-4.qze"));
}

}  // namespace
}  // namespace trevanto
