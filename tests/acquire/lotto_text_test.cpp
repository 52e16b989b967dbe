/*
 * Tests recognise_lotto_text on texts assembled from sample draws. wheels_text prints a seed's
 * sample wheel by wheel, and numbers_of gives the values the recogniser must return for that seed.
 * Each LottoCase pairs a text with the date keys and seeds of the draws expected, in order. Edited
 * copies of kDraw1 and kDraw2 stand for damaged pages, and the standalone tests cover out-of-range
 * numbers, progress, all wheels on one line and a large text.
 */
#include "acquire/lotto_text.h"

#include <gtest/gtest.h>

#include "tests/support/case_name.h"

#include "archive/record_format.h"
#include "tests/support/draws.h"

namespace trevanto {
namespace {

// Index w names the wheel whose numbers are numbers[w], so asking for fewer wheels drops names
// from the end, Nazionale first.
const char* const kTitleCase[] = {"Bari",    "Cagliari", "Firenze", "Genova",  "Milano",   "Napoli",
                                  "Palermo", "Roma",     "Torino",  "Venezia", "Nazionale"};

// One wheel per line, in title case, numbers separated by `separator`.
std::string wheels_text(int seed, const std::string& separator = " ", int wheels = 11) {
  const auto numbers = test::sample_wheels(seed);
  std::string text;
  for (int w = 0; w < wheels; ++w) {
    text += kTitleCase[w];
    for (int k = 0; k < 5; ++k)
      text += (k == 0 ? " " : separator) + std::to_string(numbers[w][k]);
    text += "\n";
  }
  return text;
}

// Flattens the sample in wheel order, five numbers per wheel, as two_digits text, the form in
// which recognised numbers are compared.
std::vector<std::string> numbers_of(int seed, int wheels = 11) {
  const auto numbers = test::sample_wheels(seed);
  std::vector<std::string> texts;
  for (int w = 0; w < wheels; ++w) {
    for (int k = 0; k < 5; ++k)
      texts.push_back(two_digits(numbers[w][k]));
  }
  return texts;
}

struct Expected {
  DateKey key;
  int seed;
};

struct LottoCase {
  const char* shows;
  std::string text;
  std::vector<Expected> draws;
  int wheels = 11;
};

class LottoTextCases : public ::testing::TestWithParam<LottoCase> {};

// Draws are checked in order, each by its date key and by all of its numbers.
TEST_P(LottoTextCases, RecognisesTheDrawsOfTheText) {
  const LottoCase& c = GetParam();
  const auto draws = recognise_lotto_text(c.text, c.wheels);
  // ASSERT stops the test before indexing when the counts differ.
  ASSERT_EQ(draws.size(), c.draws.size());
  for (std::size_t i = 0; i < draws.size(); ++i) {
    EXPECT_EQ(date_key(draws[i].date), c.draws[i].key) << "draw " << i;
    EXPECT_EQ(draws[i].numbers, numbers_of(c.draws[i].seed, c.wheels)) << "draw " << i;
  }
}

// Built once at namespace scope from seeds 1 and 2; the cases copy and edit them.
const std::string kDraw1 = wheels_text(1);
const std::string kDraw2 = wheels_text(2);

// Cuts from the first occurrence of name through its line's newline, so the wheel's whole line
// disappears; the name must be present in the text.
std::string without_wheel(const std::string& text, const std::string& name) {
  const auto start = text.find(name);
  return text.substr(0, start) + text.substr(text.find('\n', start) + 1);
}

INSTANTIATE_TEST_SUITE_P(
    Lotto, LottoTextCases,
    ::testing::Values(
        LottoCase{"worked example",
                  "Estrazione del Lotto del 9 gennaio 2024\n" + kDraw1,
                  {{20240109, 1}}},
        LottoCase{"ten-wheel archive ignores NAZIONALE",
                  "Estrazione del 9 gennaio 2024\n" + kDraw1,
                  {{20240109, 1}},
                  10},
        LottoCase{"numeric date", "del 9/1/2024:\n" + kDraw1, {{20240109, 1}}},
        LottoCase{"dashed date", "del 09-01-2024\n" + kDraw1, {{20240109, 1}}},
        LottoCase{"month name in capitals", "GIOVEDÌ 9 GENNAIO 2024\n" + kDraw1, {{20240109, 1}}},
        LottoCase{"two-digit year is no date", "del 09/01/24\n" + kDraw1, {}},
        LottoCase{"mixed separators are no date", "del 9-01/2024\n" + kDraw1, {}},
        LottoCase{"year first is no date", "del 2024/01/09\n" + kDraw1, {}},
        LottoCase{"no calendar day is no date", "del 31/02/2024\n" + kDraw1, {}},
        LottoCase{"run longer than ten characters", "rif 0009/01/20244\n" + kDraw1, {}},
        LottoCase{"before the first draw on record", "06/01/1939\n" + kDraw1, {}},
        LottoCase{"the first draw on record", "07/01/1939\n" + kDraw1, {{19390107, 1}}},
        LottoCase{
            "numbers joined by dashes", "09/01/2024\n" + wheels_text(1, " - "), {{20240109, 1}}},
        LottoCase{"numbers joined by dots and runs of blanks",
                  "09/01/2024\n" + wheels_text(1, ".   "),
                  {{20240109, 1}}},
        LottoCase{
            "numbers on separate lines", "09/01/2024\n" + wheels_text(1, "\n\n"), {{20240109, 1}}},
        LottoCase{"selection ending at the last digit",
                  "09/01/2024\n" + kDraw1.substr(0, kDraw1.size() - 1),
                  {{20240109, 1}}},
        LottoCase{"several draws",
                  "09/01/2024\n" + kDraw1 + "11/01/2024\n" + kDraw2,
                  {{20240109, 1}, {20240111, 2}}},
        LottoCase{
            "publication date above the draw's own",
            "Pubblicato il 10/01/2024 alle 9:30\nEstrazione di martedì 9 gennaio 2024\n" + kDraw1,
            {{20240109, 1}}},
        LottoCase{"first draw lacking a wheel: the next draw's wheel is not borrowed",
                  "09/01/2024\n" + without_wheel(kDraw1, "Cagliari") + "11/01/2024\n" + kDraw2,
                  {}},
        LottoCase{"a later draw lacking a wheel is skipped, the next one read",
                  "09/01/2024\n" + kDraw1 + "11/01/2024\n" + without_wheel(kDraw2, "Roma") +
                      "13/01/2024\n" + wheels_text(3),
                  {{20240109, 1}, {20240113, 3}}},
        LottoCase{"prose naming the wheels does not lend them numbers",
                  "Estrazione del 09/01/2024: si gioca su Bari, Cagliari, Firenze, Genova, "
                  "Milano, Napoli, Palermo, Roma, Torino, Venezia e Nazionale, tra l'1 e il 90, "
                  "alle 19:30.\n" +
                      kDraw1,
                  {}},
        LottoCase{"a wheel short of numbers does not borrow the next wheel's",
                  [] {
                    // Erases from the last blank of the Genova line up to its newline, which
                    // leaves that wheel with four numbers.
                    std::string text = "09/01/2024\n" + kDraw1;
                    const auto end = text.find('\n', text.find("Genova"));
                    text.erase(text.rfind(' ', end), end - text.rfind(' ', end));
                    return text;
                  }(),
                  {}},
        LottoCase{"eleven-wheel archive needs NAZIONALE",
                  "09/01/2024\n" + without_wheel(kDraw1, "Nazionale"),
                  {}},
        LottoCase{"a nearer date without its year is not jumped over",
                  "Articolo del 16 gennaio 2024. Ecco i numeri di sabato 13 gennaio:\n" + kDraw1,
                  {}},
        LottoCase{"a nearer day and month in figures is not jumped over either",
                  "Pubblicato il 16/01/2024\nI numeri di sabato 13/01\n" + kDraw1,
                  {}},
        LottoCase{"a wheel not drawn yet never borrows later numbers",
                  "Estrazione del 9 gennaio 2024\n" + kDraw1.substr(0, kDraw1.find("Nazionale")) +
                      "Nazionale: X - X - X - X - X\n10eLotto: 1 2 3 4 5 6\nNumero oro: 65\n",
                  {}},
        LottoCase{"a wheel still being updated is no draw",
                  "Estrazione del 9 gennaio 2024\n" + kDraw1.substr(0, kDraw1.find("Nazionale")) +
                      "Nazionale: in aggiornamento\nNumero oro 65 12 3 4 5\n",
                  {}},
        LottoCase{"a fifth number glued to the next wheel's name",
                  [] {
                    std::string text = "Estrazione del 9 gennaio 2024\n" + kDraw1;
                    // Removing the newline before Cagliari glues Bari's fifth number to the next
                    // wheel's name; the draw must still be read.
                    text.erase(text.find("\nCagliari"), 1);  // "... 43Cagliari 12 ..."
                    return text;
                  }(),
                  {{20240109, 1}}}),
    test::CaseName());

TEST(LottoText, NumbersOutsideOneToNinetyAbandonTheDraw) {
  std::string text = "09/01/2024\n" + kDraw1;
  // Each bad value replaces Milano's last number together with its leading blank and newline. The
  // intact second draw appended afterwards must not be returned either.
  for (const char* bad : {" 0\n", " 91\n", " 123\n"}) {
    std::string damaged = text;
    const auto end = damaged.find('\n', damaged.find("Milano"));
    damaged.replace(damaged.rfind(' ', end), 1 + end - damaged.rfind(' ', end), bad);
    EXPECT_TRUE(recognise_lotto_text(damaged + "11/01/2024\n" + kDraw2, 11).empty()) << bad;
  }
  std::string padded = text;
  // Five characters past the start of "Bari " is Bari's first digit; inserting 00 there pads that
  // number, which must still read as the same value.
  padded.replace(padded.find("Bari ") + 5, 0, "00");
  const auto draws = recognise_lotto_text(padded, 11);
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0].numbers, numbers_of(1));
}

TEST(LottoText, ProgressFollowsThePositionInTheText) {
  const std::string text = "09/01/2024\n" + kDraw1 + "11/01/2024\n" + kDraw2;
  const auto draws = recognise_lotto_text(text, 11);
  ASSERT_EQ(draws.size(), 2u);
  // 11 is the length of "09/01/2024\n". The first draw reports where it ends as a whole percentage
  // of the text, rounded down; for example, ending at 300 of 600 characters gives 50. The last
  // draw reaches 100.
  EXPECT_EQ(draws[0].progress, static_cast<int>((11 + kDraw1.size()) * 100 / text.size()));
  EXPECT_EQ(draws[1].progress, 100);
}

TEST(LottoText, AllElevenWheelsOnOneLine) {
  // BARI 29 11 20 80 81 CAGLIARI ... as some pages print them.
  std::string line = "Estrazione del 7 dicembre 2013 ";
  // Each newline becomes a blank, so the date and all eleven wheels share one line.
  for (char c : kDraw1)
    line += c == '\n' ? ' ' : c;
  const auto draws = recognise_lotto_text(line, 11);
  ASSERT_EQ(draws.size(), 1u);
  // "7 dicembre 2013" must become key 20131207, year then month then day.
  EXPECT_EQ(date_key(draws[0].date), 20131207);
}

}  // namespace
}  // namespace trevanto

namespace trevanto {
namespace {

TEST(LottoText, LargeTextsAreReadInOnePass) {
  // Dates followed by a BARI but no other wheel: every draw is abandoned, and the
  // search for the missing wheels must not rescan the rest of the text each time.
  std::string text = "09/01/2024\n" + kDraw1;
  // Appends lines until the text reaches 1 << 20 = 1048576 characters; only the complete first
  // draw is recognised.
  while (text.size() < (1u << 20))
    text += "09/01/2024 Bari 1 2 3 4 5\n";
  EXPECT_EQ(recognise_lotto_text(text, 11).size(), 1u);
}

}  // namespace
}  // namespace trevanto
