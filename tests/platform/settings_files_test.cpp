#include "platform/settings_files.h"

#include <gtest/gtest.h>

#include "archive/archive_error.h"
#include "tests/support/temp_folder.h"

namespace trevanto {
namespace {

TEST(SettingsFiles, WritesCauByteForByte) {
  EXPECT_EQ(format_cau({false, true, true, false}), "False\r\nTrue\r\nTrue\r\nFalse\r\n");
  EXPECT_EQ(format_cau({false, true, true, false}).size(), 26u);
}

TEST(SettingsFiles, WritesConfigWithAnEmptyLineWhenNoCompanionIsChosen) {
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
  EXPECT_FALSE(folder.exists("config._2_"));
}

TEST(SettingsFiles, ReadsValuesTrimmedAndUnquoted) {
  test::TempFolder folder;
  folder.write("config", "  qzpro \r\n \"C:\\Lotto\" \r\n");
  const ConfigSettings config = read_config(folder / "config");
  EXPECT_EQ(config.companion_token, "qzpro");
  EXPECT_EQ(config.archive_folder, "C:\\Lotto");

  folder.write("cau", "TRUE\r\nfalse\r\n\r\ntrue");
  EXPECT_EQ(read_cau(folder / "cau"), (CauSettings{true, false, false, true}));
}

TEST(SettingsFiles, MissingOrShortFilesAreRefused) {
  test::TempFolder folder;
  EXPECT_THROW(read_cau(folder / "cau"), ArchiveError);
  folder.write("cau", "True\r\nTrue\r\nTrue\r\n");
  EXPECT_THROW(read_cau(folder / "cau"), ArchiveError);
  folder.write("config", "");
  EXPECT_THROW(read_config(folder / "config"), ArchiveError);
  folder.write("config", "KORVANTE\r\n");
  EXPECT_EQ(read_config(folder / "config").archive_folder, std::nullopt);
}

}  // namespace
}  // namespace trevanto
