#include "platform/ansi_text.h"

#include <gtest/gtest.h>

namespace trevanto {
namespace {

TEST(AnsiText, ItalianTextGoesToWindows1252AndBack) {
  struct Case {
    std::string utf8;
    std::string ansi;
  };
  for (const Case& c : {Case{"C:\\Lotto", "C:\\Lotto"}, Case{"Estrazioni più", "Estrazioni pi\xF9"},
                        Case{"Città – € 5", "Citt\xE0 \x96 \x80 5"}, Case{"Perché", "Perch\xE9"}}) {
    EXPECT_EQ(utf8_to_windows_1252(c.utf8), c.ansi) << c.utf8;
    EXPECT_EQ(windows_1252_to_utf8(c.ansi), c.utf8) << c.utf8;
  }
  // What the code page cannot hold is refused, never written as question marks.
  EXPECT_FALSE(utf8_to_windows_1252("Архив").has_value());
  EXPECT_FALSE(utf8_to_windows_1252("\xFF broken").has_value());
}

TEST(AnsiText, TellsUtf8FromAnsi) {
  EXPECT_TRUE(is_valid_utf8("Estrazioni più"));
  EXPECT_FALSE(is_valid_utf8("Estrazioni pi\xF9"));
  EXPECT_FALSE(is_valid_utf8("\xC0\xAF"));  // an overlong slash
}

}  // namespace
}  // namespace trevanto
