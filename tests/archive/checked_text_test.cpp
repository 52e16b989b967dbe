// The program's small text files that end with their own checksum: a whole one reads
// back, one cut short, zeroed, altered or without its closing line does not.
#include "archive/checked_text.h"

#include <gtest/gtest.h>

namespace trevanto {
namespace {

TEST(CheckedText, OnlyAWholeTextReadsBack) {
  const std::string body = "TREVANTO-PROVA 1\nriga fine di una riga\n";
  const std::string whole = closed_with_checksum(body);
  ASSERT_TRUE(checked_body(whole));
  EXPECT_EQ(*checked_body(whole), body);

  std::string altered = whole;
  altered[3] ^= 1;
  std::string zeroed = whole;
  std::fill(zeroed.begin() + 5, zeroed.begin() + 12, '\0');
  struct Case {
    const char* shows;
    std::string text;
  };
  for (const Case& c :
       {Case{"cut by one byte", whole.substr(0, whole.size() - 1)},
        Case{"cut in the body", whole.substr(0, 10)}, Case{"a byte altered", altered},
        Case{"zeros", zeroed}, Case{"no closing line", body}, Case{"empty", ""},
        Case{"a closing line of another body", "altro\n" + whole.substr(body.size())}})
    EXPECT_FALSE(checked_body(c.text)) << c.shows;
}

}  // namespace
}  // namespace trevanto
