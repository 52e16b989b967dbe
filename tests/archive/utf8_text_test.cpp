// Foreign bytes on their way into a message: valid UTF-8 always, cut only between
// characters.
#include "archive/utf8_text.h"

#include <gtest/gtest.h>

namespace trevanto {
namespace {

// Each byte that is not part of a well-formed, allowed character becomes exactly one '?', so a
// rejected three-byte sequence gives three of them, not one.
TEST(Utf8Text, EveryByteThatIsNoCharacterBecomesAQuestionMark) {
  struct Case {
    const char* shows;
    std::string text;
    std::string valid;
  };
  // The control-character text is built with an explicit length of 8 because a plain string
  // literal would end at its NUL byte.
  for (const Case& c : {
           Case{"Italian letters stay", "Caffè ÈÀ città €", "Caffè ÈÀ città €"},
           Case{"a Latin-1 letter", "Caff\xE9 al bar", "Caff? al bar"},
           Case{"a character cut at the end", "Caff\xC3", "Caff?"},
           Case{"a character cut in the middle", "a\xE2\x82z", "a??z"},
           Case{"a lone continuation byte", "a\x80z", "a?z"},
           Case{"an overlong slash", "\xC0\xAF", "??"},
           Case{"an overlong three bytes", "\xE0\x80\xAF", "???"},
           Case{"a surrogate", "\xED\xA0\x80", "???"},
           Case{"beyond Unicode", "\xF4\x90\x80\x80", "????"},
           Case{"the largest character", "\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"},
           Case{"control characters, a line break kept", std::string("a\x01\x1B\x7F\nb\0c", 8),
                "a???\nb?c"},
       }) {
    EXPECT_EQ(valid_utf8(c.text), c.valid) << c.shows;
  }
}

TEST(Utf8Text, ForeignTextIsOneLineCutBetweenCharacters) {
  EXPECT_EQ(foreign_text("riga uno\r\nriga\tdue"), "riga uno  riga due");
  // Ten bytes: "Caffè" is six; the cut keeps whole characters and marks itself.
  EXPECT_EQ(foreign_text("Caffè Caffè", 9), "Caffè\xE2\x80\xA6");
  // Limit 7: "Caffè" plus the three-byte mark would be 9 bytes, too long, so the è goes and "Caff"
  // plus the mark fills exactly 7.
  EXPECT_EQ(foreign_text("Caffè Caffè", 7), "Caff\xE2\x80\xA6");
  EXPECT_EQ(foreign_text("Caff\xE9", 80), "Caff?");
  EXPECT_EQ(foreign_text("breve", 80), "breve");
  // The sample is 16 bytes, so every limit from 0 to 13 forces a cut, including limits too small
  // for the mark itself.
  for (std::size_t limit = 0; limit < 14; ++limit) {
    const std::string cut = foreign_text("€€€ città", limit);
    EXPECT_LE(cut.size(), limit);
    EXPECT_EQ(valid_utf8(cut), cut) << limit;
  }
}

}  // namespace
}  // namespace trevanto
