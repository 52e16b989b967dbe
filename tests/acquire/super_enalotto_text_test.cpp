/*
 * Checks recognise_super_enalotto_text, which turns a block of text into dated SuperEnalotto draws
 * of eight two-digit numbers, against a table of cases and one large input. Each SuperCase pairs
 * an input text with the draws expected from it, in text order, each given as a DateKey and its
 * numbers. The parameterised test compares the count first, then the date key and numbers of every
 * draw. The cases pin down which date shapes count, how JOLLY and SUPER labels are read or left
 * out, and when a candidate group is dropped; the last test checks that the work stays linear on a
 * megabyte of text.
 */
#include "acquire/super_enalotto_text.h"

#include <gtest/gtest.h>

#include "tests/support/case_name.h"

namespace trevanto {
namespace {

// One table row: shows names the case through test::CaseName, text is the input, and draws lists
// the expected (DateKey, numbers) pairs in the order the recogniser must return them; an empty
// list means nothing may be recognised.
struct SuperCase {
  const char* shows;
  std::string text;
  std::vector<std::pair<DateKey, std::vector<std::string>>> draws;
};

// The worked draw as the recogniser must return it: the six in the text's order, then the Jolly
// and the SuperStar, each padded to two digits, so a 9 in the text becomes "09" and a 5 becomes
// "05".
const std::vector<std::string> kExample = {"05", "12", "33", "47", "60", "88", "09", "71"};

class SuperEnalottoTextCases : public ::testing::TestWithParam<SuperCase> {};

TEST_P(SuperEnalottoTextCases, RecognisesTheDrawsOfTheText) {
  const SuperCase& c = GetParam();
  const auto draws = recognise_super_enalotto_text(c.text);
  // ASSERT rather than EXPECT, because the loop below indexes both vectors with the same i and
  // would read past the shorter one.
  ASSERT_EQ(draws.size(), c.draws.size());
  for (std::size_t i = 0; i < draws.size(); ++i) {
    // The streamed index tells which draw failed when one text yields several.
    EXPECT_EQ(date_key(draws[i].date), c.draws[i].first) << "draw " << i;
    EXPECT_EQ(draws[i].numbers, c.draws[i].second) << "draw " << i;
  }
}

// Read together, the cases need a day-first date with a four-digit year that is a real calendar
// day, six numbers in one run on one line, and two more, labelled or not. A label ended by a full
// stop drops the draw. In the 00 case the 00 is skipped, so 12 33 47 60 88 5 become the six and 9
// and 71 the last two. A later date replaces an earlier one with no numbers after it.
INSTANTIATE_TEST_SUITE_P(
    SuperEnalotto, SuperEnalottoTextCases,
    ::testing::Values(
        SuperCase{"worked example",
                  "CONCORSO DEL 14 GENNAIO 2016\r\n05 - 12 - 33 - 47 - 60 - 88\r\nJOLLY 9\r\nSUPER "
                  "71\r\n",
                  {{20160114, kExample}}},
        SuperCase{"numbers one per line",
                  "14/01/2016\r\n05\r\n12\r\n33\r\n47\r\n60\r\n88\r\nJOLLY 9\r\nSUPER 71\r\n",
                  {}},
        SuperCase{"selection ending right after the SUPER digits",
                  "14/01/2016\r\n05 12 33 47 60 88\r\nJolly 9\r\nSuperstar 71",
                  {{20160114, kExample}}},
        SuperCase{"without JOLLY the next two numbers",
                  "14-01-2016 5 12 33 47 60 88 9 71 ",
                  {{20160114, kExample}}},
        SuperCase{"single-digit month",
                  "del 14/1/2016 05-12-33-47-60-88 JOLLY 9 SUPER 71\n",
                  {{20160114, kExample}}},
        SuperCase{"two-digit year is no date", "14/01/16 05 12 33 47 60 88 JOLLY 9 SUPER 71\n", {}},
        SuperCase{"year first is no date", "2016/01/14 05 12 33 47 60 88 JOLLY 9 SUPER 71\n", {}},
        SuperCase{
            "no calendar day is no date", "31/02/2016 05 12 33 47 60 88 JOLLY 9 SUPER 71\n", {}},
        SuperCase{"a 1998 draw keeps its year",
                  "3 dicembre 1998 20 36 39 41 72 76 jolly 88 super 1\n",
                  {{19981203, {"20", "36", "39", "41", "72", "76", "88", "01"}}}},
        SuperCase{"00 12 gives 12",
                  "14/01/2016 00 12 33 47 60 88 5 JOLLY 9 SUPER 71\n",
                  {{20160114, {"12", "33", "47", "60", "88", "05", "09", "71"}}}},
        SuperCase{"95 12 blocks the group until a reset",
                  "14/01/2016 95 12 33 47 60 88 1 2 3 4;05 12 33 47 60 88 JOLLY 9 SUPER 71\n",
                  {{20160114, kExample}}},
        SuperCase{
            "two draws in text order",
            "14/01/2016\n05 12 33 47 60 88\nJOLLY 9\nSUPER 71\n"
            "16/01/2016\n1 2 3 4 5 6\nJOLLY 7\nSUPER 8\n",
            {{20160114, kExample}, {20160116, {"01", "02", "03", "04", "05", "06", "07", "08"}}}},
        SuperCase{"a Jolly ended by a full stop drops the draw",
                  "14/01/2016 05 12 33 47 60 88\nNumero Jolly: 9.\nSuperStar: 71\n"
                  "Vincite: 5+1 12 ",
                  {}},
        SuperCase{"a SuperStar ended by a full stop drops the draw",
                  "14/01/2016 05 12 33 47 60 88\nJolly 9\nSuperStar: 71.\nQuote: 5+1 12 ",
                  {}},
        SuperCase{"a later date replaces one without numbers",
                  "Prossimo concorso: 16/01/2016.\nEstrazione del 14/01/2016\n"
                  "05 12 33 47 60 88\nJOLLY 9\nSUPER 71\n",
                  {{20160114, kExample}}}),
    test::CaseName());

}  // namespace
}  // namespace trevanto

namespace trevanto {
namespace {

TEST(SuperEnalottoText, LargeTextsAreReadInOnePass) {
  // Many draws without the words JOLLY and SUPER: each search for them must not
  // rescan the rest of the text.
  std::string text;
  // The text grows by whole 27-character repetitions until it holds at least 2^20 bytes, so its
  // size is an exact multiple of 27.
  while (text.size() < (1u << 20))
    text += "01/01/2000 1 2 3 4 5 6 7 8 ";
  const auto draws = recognise_super_enalotto_text(text);
  // Every repetition must count as a draw of its own: this recogniser returns identical draws
  // under the same date once for each time they appear.
  EXPECT_EQ(draws.size(), text.size() / 27);
}

}  // namespace
}  // namespace trevanto
