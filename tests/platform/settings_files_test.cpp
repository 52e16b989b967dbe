/*
 * Checks the two small settings files: cau, four true/false lines, and config, a companion token
 * line then the archive folder line. The format functions build CRLF text, write_settings_file
 * stores it in the platform's encoding, and the read functions parse it back. Reads trim spaces,
 * drop quotes and ignore letter case. Missing or short files throw ArchiveError.
 */
#include "platform/settings_files.h"

#include <gtest/gtest.h>

#include "archive/archive_error.h"
#include "tests/support/temp_folder.h"

namespace trevanto {
namespace {

TEST(SettingsFiles, WritesCauByteForByte) {
  EXPECT_EQ(format_cau({false, true, true, false}), "False\r\nTrue\r\nTrue\r\nFalse\r\n");
  // The size is 7 + 6 + 6 + 7 = 26 bytes: "False" or "True" plus two bytes of CRLF each.
  EXPECT_EQ(format_cau({false, true, true, false}).size(), 26u);
}

TEST(SettingsFiles, WritesConfigWithAnEmptyLineWhenNoCompanionIsChosen) {
  // With no companion token the first line is left empty, so the folder stays on the second line.
  EXPECT_EQ(format_config({}, "C:\\giochi"), "\r\nC:\\giochi\r\n");
  EXPECT_EQ(format_config({"QZAPRO"}, "/home/u/lotto"), "QZAPRO\r\n/home/u/lotto\r\n");
}

TEST(SettingsFiles, AFolderWithACommaReadsBackWhole) {
  test::TempFolder folder;
  const std::string path = "/home/rossi/Lotto, archivi 2026";
  write_settings_file(folder / "config", format_config({"SV"}, path));
  const ConfigSettings config = read_config(folder / "config");
  EXPECT_EQ(config.companion_token, "SV");
  EXPECT_EQ(config.archive_folder, path);
  // After a write, no "config._2_" file is left in the folder.
  EXPECT_FALSE(folder.exists("config._2_"));
}

TEST(SettingsFiles, FolderNamesWithAccentsInThePlatformsOwnEncoding) {
  test::TempFolder folder;
  const std::string path = "C:\\Estrazioni più";
  write_settings_file(folder / "config", format_config({}, path));
#ifdef _WIN32
  // Windows-1252, as the other programs of the family read it.
  EXPECT_EQ(folder.read("config"), "\r\nC:\\Estrazioni pi\xF9\r\n");
  // A name the code page cannot hold is refused, the old file kept.
  EXPECT_THROW(write_settings_file(folder / "config", format_config({}, "C:\\Архив")),
               ArchiveError);
  // The refused write left the earlier content untouched.
  EXPECT_EQ(folder.read("config"), "\r\nC:\\Estrazioni pi\xF9\r\n");
#else
  EXPECT_EQ(folder.read("config"), "\r\nC:\\Estrazioni più\r\n");
#endif
  // Reading converts back, so the folder equals the UTF-8 path it was written from.
  EXPECT_EQ(read_config(folder / "config").archive_folder, path);
  // A file brought from the other system reads back the same where it can.
  folder.write("config", "\r\nC:\\Estrazioni più\r\n");
  // A UTF-8 file is read back to the same path too.
  EXPECT_EQ(read_config(folder / "config").archive_folder, path);
}

TEST(SettingsFiles, ReadsValuesTrimmedAndUnquoted) {
  test::TempFolder folder;
  // Spaces around each value and the quotes around the folder are removed.
  folder.write("config", "  qzpro \r\n \"C:\\Lotto\" \r\n");
  const ConfigSettings config = read_config(folder / "config");
  EXPECT_EQ(config.companion_token, "qzpro");
  EXPECT_EQ(config.archive_folder, "C:\\Lotto");

  folder.write("cau", "TRUE\r\nfalse\r\n\r\ntrue");
  // Case is ignored, an empty line reads as false, and the last line needs no CRLF.
  EXPECT_EQ(read_cau(folder / "cau"), (CauSettings{true, false, false, true}));
}

TEST(SettingsFiles, MissingOrShortFilesAreRefused) {
  test::TempFolder folder;
  EXPECT_THROW(read_cau(folder / "cau"), ArchiveError);
  folder.write("cau", "True\r\nTrue\r\nTrue\r\n");
  // Three lines are too few for cau, which needs four.
  EXPECT_THROW(read_cau(folder / "cau"), ArchiveError);
  folder.write("config", "");
  EXPECT_THROW(read_config(folder / "config"), ArchiveError);
  folder.write("config", "KORVANTE\r\n");
  // A config holding only the token line reads with no archive folder rather than throwing.
  EXPECT_EQ(read_config(folder / "config").archive_folder, std::nullopt);
}

}  // namespace
}  // namespace trevanto
