/*
 * Checks read_results_text, the tolerant reader that finds Lotto and SuperEnalotto draws in page
 * text, using real draws taken from the shipped archive files. real_record fetches a record by its
 * date text, and numbers_of splits it into two-digit numbers. wheel_lines or wheel_prose then
 * print those numbers in the shapes that pages use, so every expected draw is the archive's own.
 * expect_proposal requires either no draw at all, or exactly one draw with the record's numbers
 * and the page's date, where nullopt means the reader must find no clear date. Further tests cover
 * several draws in one text, the ten-wheel layout, and a megabyte input.
 */
#include "acquire/results_reading.h"

#include <gtest/gtest.h>

#include <set>

#include "tests/support/case_name.h"

#include "archive/record_format.h"
#include "tests/support/temp_folder.h"

namespace trevanto {
namespace {

// Only the draws are kept. wheels is the archive's wheel count: 11, or 10 in the ten-wheel test
// below.
std::vector<ProposedDraw> read_lotto(const std::string& text, int wheels) {
  return read_results_text(text, words::Game::kLotto, wheels).draws;
}
// SuperEnalotto has no wheels, so 0 is passed.
std::vector<ProposedDraw> read_super_enalotto(const std::string& text) {
  return read_results_text(text, words::Game::kSuperEnalotto, 0).draws;
}

// Real draws from the shipped history, so the fixtures carry real numbers.
std::string real_record(const std::string& archive, int length, const std::string& date) {
  // Function-local statics read each file once, on the first call. They are therefore ready
  // whatever order the globals below are built in.
  static const std::string lotto = test::read_file(test::real_archive("00"));
  static const std::string super = test::read_file(test::real_archive("SE"));
  // Any archive name other than "00" reads the SuperEnalotto file.
  const std::string& history = archive == "00" ? lotto : super;
  // Only offsets that are multiples of length are compared, and date is matched as a prefix, such
  // as "07OTT2025" against a record's first nine characters.
  for (std::size_t at = 0; at < history.size(); at += static_cast<std::size_t>(length)) {
    if (history.compare(at, date.size(), date) == 0)
      return history.substr(at, length);
  }
  // The globals below call this while the program starts, so a date missing from the archive stops
  // the test binary before any test runs.
  throw std::runtime_error("no draw of " + date);
}

std::vector<std::string> numbers_of(const std::string& record) {
  std::vector<std::string> numbers;
  // Numbers follow the date text, two characters each. A 119-character Lotto record gives 55
  // numbers, 11 wheels of five; a 25-character SuperEnalotto record gives 8.
  for (std::size_t at = kDateTextLength; at < record.size(); at += 2) {
    numbers.push_back(record.substr(at, 2));
  }
  return numbers;
}

// A number as pages print it: "2", not "02".
std::string plain(const std::string& two_digits) {
  // stoi then to_string drops the leading zero: "05" becomes "5", and "90" stays "90".
  return std::to_string(std::stoi(two_digits));
}

const char* const kNames[] = {"Bari",    "Cagliari", "Firenze", "Genova",  "Milano",   "Napoli",
                              "Palermo", "Roma",     "Torino",  "Venezia", "Nazionale"};

// The wheels of a record, one line each, with a prefix, separator and optional padding.
std::string wheel_lines(const std::string& record, const std::string& prefix,
                        const std::string& separator, bool padded, std::vector<int> order = {}) {
  // An empty order means archive order, Bari to Nazionale. A given order moves whole wheels, as in
  // the table that puts Nazionale first.
  if (order.empty())
    order = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  const auto numbers = numbers_of(record);
  std::string text;
  for (int w : order) {
    text += prefix + kNames[w];
    for (int k = 0; k < 5; ++k) {
      const std::string& n = numbers[w * 5 + k];
      // The first number follows the name after ": ", the others after separator, so the prefix "-
      // " and separator " - " give "- Bari: a - b - c - d - e".
      text += (k == 0 ? std::string(": ") : separator) + (padded ? n : plain(n));
    }
    // Wheels are separated by a blank line.
    text += "\n\n";
  }
  return text;
}

// The wheels of a record in running prose, in three ways a sentence gives them.
std::string wheel_prose(const std::string& record) {
  const auto numbers = numbers_of(record);
  std::string text;
  for (int w = 0; w < 11; ++w) {
    // Wheel w owns numbers[w*5] to numbers[w*5+4].
    auto n = [&](int k) { return plain(numbers[static_cast<std::size_t>(w * 5 + k)]); };
    // w % 3 cycles through the three sentence shapes. Bari, Genova, Palermo and Venezia get commas
    // with a final "e". Cagliari, Milano, Roma and Nazionale get bare blanks. Firenze, Napoli and
    // Torino get parentheses.
    if (w % 3 == 0)
      text += std::string("su ") + kNames[w] + " sono usciti " + n(0) + ", " + n(1) + ", " + n(2) +
              ", " + n(3) + " e " + n(4) + "; ";
    else if (w % 3 == 1)
      text += std::string("a ") + kNames[w] + " escono " + n(0) + " " + n(1) + " " + n(2) + " " +
              n(3) + " " + n(4) + ", ";
    else
      text += std::string(kNames[w]) + " (" + n(0) + ", " + n(1) + ", " + n(2) + ", " + n(3) +
              ", " + n(4) + ") ";
  }
  return text;
}

// Lotto records are 119 characters long; these four draws supply the Lotto fixtures below.
const std::string kOct7 = real_record("00", 119, "07OTT2025");
const std::string kNov3 = real_record("00", 119, "03NOV2016");
const std::string kDec27 = real_record("00", 119, "27DIC2019");
const std::string kJan10 = real_record("00", 119, "10GEN2026");

// A page's text, the one real draw it must propose ("" for none) and its date.
struct Page {
  // Names the case through test::CaseName.
  const char* shows;
  std::string text;
  // The record whose numbers must be proposed, or empty when the page must yield nothing.
  std::string record;
  // The date the reader must give, or nullopt when it must give none.
  std::optional<DrawDate> date;
};
using LottoPage = Page;
using SuperPage = Page;

void expect_proposal(const std::vector<ProposedDraw>& draws, const Page& page) {
  // An empty record means the reader must propose nothing at all.
  if (page.record.empty()) {
    EXPECT_TRUE(draws.empty());
    return;
  }
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0].numbers, numbers_of(page.record));
  // An optional comparison: nullopt must meet a missing date, and a date must match exactly.
  EXPECT_EQ(draws[0].date, page.date);
}

class TolerantLottoPages : public ::testing::TestWithParam<LottoPage> {};

TEST_P(TolerantLottoPages, ProposesTheDrawAndOnlyAClearDate) {
  expect_proposal(read_lotto(GetParam().text, 11), GetParam());
}

// Prose that names every wheel and mentions 10, 1, 90 and a time of day, none of which may be
// taken for draw numbers.
const std::string kProse =
    "Il Lotto si gioca su una delle 10 ruote - Bari, Cagliari, Firenze, Genova, Milano, "
    "Napoli, Palermo, Roma, Torino e Venezia - a cui si aggiunge la ruota Nazionale: si "
    "scelgono i numeri tra l'1 e il 90. L'estrazione è alle 19:30.\n";

std::string without(std::string text, const std::string& line_start) {
  // Erases from the first occurrence of line_start up to and including the next newline. Callers
  // pass wheel names that wheel_lines prints at the start of a line.
  const auto at = text.find(line_start);
  return text.erase(at, text.find('\n', at) + 1 - at);
}

// The first case surrounds the wheels with prose naming them and with 10eLotto, Numero Oro and
// Doppio Oro numbers after them; only the 55 wheel numbers may be proposed. A date in parentheses,
// or one without a year above the real one, must not displace the draw's own. A missing wheel, or
// a sixth number on Milano, gives no draw.
INSTANTIATE_TEST_SUITE_P(
    Pages, TolerantLottoPages,
    ::testing::Values(
        LottoPage{"bullets and dashes, prose naming the wheels, 10eLotto, a final digit",
                  "Pubblicato l'8 ottobre 2025\n" + kProse +
                      "Estrazione del Lotto di martedì 7 ottobre 2025\n\n" +
                      wheel_lines(kOct7, "- ", " - ", false) +
                      "10eLotto: 2 - 5 - 6 - 15 - 20 - 21 - 22 - 23 - 33 - 35 - 40 - 42 - 43 - "
                      "46 - 52 - 53 - 57 - 60 - 71 - 79\nNumero Oro: 22\nDoppio Oro: 22 79",
                  kOct7, DrawDate{7, 10, 2025}},
        LottoPage{"Nazionale first in a table with pipes",
                  "Estrazione del Lotto n°132 del 03/11/2016\n" +
                      wheel_lines(kNov3, "| ", " | ", true, {10, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9}),
                  kNov3, DrawDate{3, 11, 2016}},
        LottoPage{"a link to the next draw above the draw's own date",
                  "Estrazione del Lotto di venerdì 27 dicembre 2019\n"
                  "(estrazione del 28 dicembre 2019)\n" +
                      wheel_lines(kDec27, "", "  ", true),
                  kDec27, DrawDate{27, 12, 2019}},
        LottoPage{"the previous draw named without a year",
                  "Le estrazioni di venerdì 9 gennaio\n\nsabato 10 gennaio 2026\n" +
                      wheel_lines(kJan10, "• ", ".", false),
                  kJan10, DrawDate{10, 1, 2026}},
        LottoPage{"no date at all", "Estrazione del giovedì, numeri di ieri sera\n" +
                                        wheel_lines(kOct7, "", " ", false),
                  kOct7, std::nullopt},
        LottoPage{"a weekday that does not match leaves the date empty",
                  "lunedì 7 ottobre 2025\n" + wheel_lines(kOct7, "", " ", false), kOct7,
                  std::nullopt},
        LottoPage{"two different dates leave it empty",
                  "giovedì 12 novembre 2020: risultati del 7 ottobre 2025.\n" +
                      wheel_lines(kOct7, "", " ", false),
                  kOct7, std::nullopt},
        LottoPage{"a selection ending at the last digit",
                  "Estrazione del 07/10/2025\n" + [] {
                    std::string text = wheel_lines(kOct7, "", " ", true);
                    // Trims the trailing blank lines so the text ends at the last digit.
                    return text.substr(0, text.find_last_not_of('\n') + 1);
                  }(),
                  kOct7, DrawDate{7, 10, 2025}},
        LottoPage{"every wheel in running prose",
                  "Estrazione del Lotto di martedì 7 ottobre 2025: " + wheel_prose(kOct7) +
                      "\nBuona fortuna!",
                  kOct7, DrawDate{7, 10, 2025}},
        LottoPage{"a row of wheel names over the numbers is no prose",
                  "Bari Cagliari Firenze Genova 12 57 3 88 40\n", "", std::nullopt},
        LottoPage{"a wheel missing: nothing", without(wheel_lines(kOct7, "", " ", false), "Roma"),
                  "", std::nullopt},
        LottoPage{"a wheel with six numbers: nothing",
                  [] {
                    std::string text = wheel_lines(kOct7, "", " ", false);
                    // Inserts " 17" just before the newline that ends Milano's line, giving that
                    // wheel six numbers.
                    text.insert(text.find('\n', text.find("Milano")), " 17");
                    return text;
                  }(),
                  "", std::nullopt}),
    test::CaseName());

TEST(TolerantLotto, AllWheelsOnOneLineAndSeveralDrawsInTextOrder) {
  std::string line;
  // Newlines become spaces, so all 11 wheels sit on the date's own line.
  for (char c : wheel_lines(kDec27, "", " ", false))
    line += c == '\n' ? ' ' : c;
  // The second draw follows on separate lines under a day-first numeric date. The draws must come
  // back in this order.
  const std::string text =
      "27/12/2019 " + line + "\n\n10/01/2026\n" + wheel_lines(kJan10, "", " ", false);
  const auto draws = read_lotto(text, 11);
  ASSERT_EQ(draws.size(), 2u);
  EXPECT_EQ(draws[0].numbers, numbers_of(kDec27));
  EXPECT_EQ(draws[0].date, (DrawDate{27, 12, 2019}));
  EXPECT_EQ(draws[1].numbers, numbers_of(kJan10));
  EXPECT_EQ(draws[1].date, (DrawDate{10, 1, 2026}));
}

TEST(TolerantLotto, TheTenWheelArchiveNeedsNoNazionale) {
  // With Nazionale removed, the text is accepted under a wheel count of 10 as 50 numbers, and
  // gives nothing under 11.
  const std::string text = without(wheel_lines(kOct7, "", " ", false), "Nazionale");
  const auto draws = read_lotto(text, 10);
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0].numbers.size(), 50u);
  EXPECT_TRUE(read_lotto(text, 11).empty());
}

// SuperEnalotto -----------------------------------------------------------------

const std::string kFeb3 = real_record("SE", 25, "03FEB2018");   // 1 8 19 28 34 87, 43, 11
const std::string kMar27 = real_record("SE", 25, "27MAR2021");  // 16 19 41 72 78 82, 70, 46

class TolerantSuperEnalottoPages : public ::testing::TestWithParam<SuperPage> {};

TEST_P(TolerantSuperEnalottoPages, ProposesTheDrawAndOnlyAClearDate) {
  expect_proposal(read_super_enalotto(GetParam().text), GetParam());
}

// The labels case lists the numbers in drawing order, so its expected record is written out rather
// than taken from the archive; the six stay in text order. When a page gives the SuperStar before
// the Jolly, the result still puts the Jolly seventh. A Jolly equal to one of the six, seven
// numbers in a row, one number per line, or a missing SuperStar all give nothing.
INSTANTIATE_TEST_SUITE_P(
    Pages, TolerantSuperEnalottoPages,
    ::testing::Values(
        SuperPage{"en dashes, labels with colons and full stops, amounts around",
                  "Jackpot da 121,3 milioni: vinti 1.150.947,88 euro in via Flaminia 181 "
                  "(concorso n° 114, punti 5+1).\nEstrazione di sabato 3 febbraio 2018\n"
                  "I numeri vincenti: 1 – 8 – 19 – 28 – 34 – 87. Numero Jolly: 43. Superstar: 11.\n"
                  "Prossima estrazione martedì 6 febbraio.",
                  kFeb3, DrawDate{3, 2, 2018}},
        SuperPage{"commas ending in e, SuperStar after a dash",
                  "sabato 3 febbraio 2018\n1, 8, 19, 28, 34 e 87, numero Jolly 43; numero "
                  "Superstar – 11",
                  kFeb3, DrawDate{3, 2, 2018}},
        SuperPage{"SuperStar before Jolly, commas with and without blanks",
                  "Estrazione del 27 marzo 2021 (10 settembre 2008)\n"
                  "16, 19, 41,72, 78,82 Superstar: 46. Jolly: 70.",
                  kMar27, DrawDate{27, 3, 2021}},
        SuperPage{"hyphens with a dangling one, no year in the date",
                  "SuperEnalotto di sabato 27 marzo\n16-19-41-72-78-82-\nJolly 70 e SuperStar 46",
                  kMar27, std::nullopt},
        SuperPage{"a publication date is not the draw's",
                  "Pubblicato il 28 Marzo 2021 - 20:42\n16 19 41 72 78 82\nNUMERO JOLLY: 70\n"
                  "SUPERSTAR: 46",
                  kMar27, std::nullopt},
        SuperPage{"a Jolly among the six: nothing", "16 19 41 72 78 82 Jolly 78 Superstar 46", "",
                  std::nullopt},
        SuperPage{"seven numbers in a row: nothing", "16 19 41 72 78 82 5 Jolly 70 Superstar 46",
                  "", std::nullopt},
        SuperPage{"numbers on separate lines: nothing",
                  "16\n19\n41\n72\n78\n82\nJolly 70 Superstar 46", "", std::nullopt},
        SuperPage{"no SuperStar: nothing", "20, 36, 39, 41, 72, 76, con il Jolly 88", "",
                  std::nullopt},
        SuperPage{"labels after their numbers, in drawing order",
                  "Concorso del 27 marzo 2021: 82, 19, 41, 72, 16, 78, 70 (Jolly), 46 (Superstar).",
                  "27MAR2021"
                  "8219417216787046",
                  DrawDate{27, 3, 2021}},
        SuperPage{"the six joined by ed il",
                  "Concorso del 27 marzo 2021: 16, 19, 41, 72, 78 ed il 82. Jolly 70, SuperStar 46",
                  kMar27, DrawDate{27, 3, 2021}},
        SuperPage{"a line break inside the six, after a comma",
                  "Concorso del 27 marzo 2021: 16, 19, 41,\n72, 78, 82. Jolly 70, SuperStar 46",
                  kMar27, DrawDate{27, 3, 2021}},
        SuperPage{"eight bare numbers without the labels: nothing",
                  "27 marzo 2021\n- 16\n- 19\n- 41\n- 72\n- 78\n- 82\n- 70\n- 46", "",
                  std::nullopt}),
    test::CaseName());

}  // namespace
}  // namespace trevanto

namespace trevanto {
namespace {

TEST(TolerantReading, LargeTextsAreReadInOnePass) {
  // One long line of dates and draws: nothing may be searched again for every draw.
  // Thousands of different draws, each repeated a few times: one draw each.
  std::string text;
  // The set keeps each distinct (a, b) pair once, so its size is the number of different draws,
  // however often the text repeats them.
  std::set<std::pair<int, int>> draws;
  // a runs from 1 to 80 and then wraps back to 1, while b runs from a+1 to 84. The six are
  // therefore distinct and ascending, and always below the 85 to 88 that follow.
  for (int a = 1; text.size() < (1u << 20); a = a % 80 + 1) {
    for (int b = a + 1; b <= 84 && text.size() < (1u << 20); ++b) {
      text += "sabato 1 gennaio 2000: " + std::to_string(a) + " - " + std::to_string(b) +
              " - 85 - 86 - 87 - 88. Jolly 89 Superstar 8 ";
      draws.emplace(a, b);
    }
  }
  // Repeats of a draw under the same date must collapse, leaving one proposal for each distinct
  // (a, b).
  EXPECT_EQ(read_super_enalotto(text).size(), draws.size());
  // The text names no wheels, so the Lotto reading must find nothing.
  EXPECT_TRUE(read_lotto(text, 11).empty());
}

}  // namespace
}  // namespace trevanto
