/*
 * Tests the draw counter file. read_draw_counter must return the non-negative number in it,
 * whatever blanks and line ends surround it, and throw ArchiveError for an empty, non-numeric,
 * negative or missing file. write_draw_counter rewrites the file in one fixed layout.
 */
#include "archive/draw_counter.h"

#include <gtest/gtest.h>

#include "archive/archive_error.h"
#include "tests/support/temp_folder.h"

namespace trevanto {
namespace {

TEST(DrawCounter, ReadsTheNumberWhateverBlanksSurroundIt) {
  test::TempFolder folder;
  // 123456789012 is beyond 32 bits, so the counter must be read as a 64-bit value.
  for (const auto& [content, expected] :
       std::vector<std::pair<std::string, std::int64_t>>{{" 41\r\n", 41},
                                                         {"41", 41},
                                                         {"  7  \r\n", 7},
                                                         {"0\n", 0},
                                                         {"\t123456789012\r\n", 123456789012}}) {
    folder.write("14", content);
    EXPECT_EQ(read_draw_counter(folder / "14"), expected) << content;
  }
}

TEST(DrawCounter, RefusesAFileWithoutANumber) {
  test::TempFolder folder;
  for (const char* content : {"", "\r\n", "abc\r\n", "12x\r\n", "-3\r\n"}) {
    folder.write("14", content);
    EXPECT_THROW(read_draw_counter(folder / "14"), ArchiveError) << content;
  }
  EXPECT_THROW(read_draw_counter(folder / "missing"), ArchiveError);
}

TEST(DrawCounter, WritesOneSpaceTheDigitsAndCrLf) {
  test::TempFolder folder;
  folder.write("14", " 41\r\n");
  // The second path must no longer exist once the write returns.
  write_draw_counter(folder / "14", folder / "14._2_", 42);
  EXPECT_EQ(folder.read("14"), " 42\r\n");
  EXPECT_FALSE(folder.exists("14._2_"));
}

}  // namespace
}  // namespace trevanto
