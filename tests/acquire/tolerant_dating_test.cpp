// The dates the tolerant reading proposes, with the archive's calendar: real draws in
// the shapes of real pages, and how sure the text makes each date.
#include <gtest/gtest.h>

#include "acquire/archive_facts.h"
#include "acquire/results_reading.h"
#include "archive/record_format.h"
#include "tests/support/case_name.h"
#include "tests/support/temp_folder.h"

namespace trevanto {
namespace {

// The real archive's draws before `first_missing`: the archive is a little behind.
ArchiveFacts archive_before(const char* archive, int record_length, DateKey first_missing) {
  const std::string bytes = test::read_file(test::real_archive(archive));
  std::size_t at = 0;
  // Steps one fixed-length record at a time and stops at the first whose date text is on or after
  // first_missing, so at marks the end of the kept prefix. Records whose date text does not parse
  // are kept. If no record reaches first_missing, at stops at the last whole record, and a
  // trailing partial record is left out.
  for (; at + static_cast<std::size_t>(record_length) <= bytes.size();
       at += static_cast<std::size_t>(record_length)) {
    const auto date = parse_archive_date_text(std::string_view(bytes).substr(at, kDateTextLength));
    if (date && date_key(*date) >= first_missing)
      break;
  }
  // ArchiveFacts is built from the prefix alone. The dating under test therefore sees a calendar
  // that ends just before the draw it reads, as it would when the archive is a little behind.
  return ArchiveFacts::of_archive(std::string_view(bytes).substr(0, at), record_length);
}

// The real Lotto draw of 13 January 2024, one wheel per line.
std::string lotto_13_january_2024() {
  // A record in the archive's layout: a nine-character date text, then 11 wheels of five two-digit
  // numbers, ten characters per wheel.
  const std::string record =
      "13GEN2024"
      "37666416107521350150881230235485541136834613418828055816210666682279446985763519745269"
      "562189455973184507103205";
  const char* names[] = {"Bari",    "Cagliari", "Firenze", "Genova",  "Milano",   "Napoli",
                         "Palermo", "Roma",     "Torino",  "Venezia", "Nazionale"};
  std::string text;
  for (int w = 0; w < 11; ++w) {
    text += names[w];
    // Number k of wheel w starts at 9 + w*10 + k*2; for example, wheel 2, number 3 starts at
    // offset 35. stoi then to_string drops a leading zero, so "05" is printed as 5, the way pages
    // print it.
    for (int k = 0; k < 5; ++k)
      text += " " + std::to_string(std::stoi(record.substr(9 + w * 10 + k * 2, 2)));
    // One line per wheel, with the wheel's name first.
    text += "\n";
  }
  return text;
}

// One dating case: lotto chooses the Lotto archive and reader, otherwise SuperEnalotto;
// archive_ends_before cuts the calendar, and expected and origin are compared with the single draw
// the reader must propose.
struct DatingCase {
  const char* shows;
  bool lotto;
  std::string text;
  DateKey archive_ends_before;  // the calendar holds the real draws before this date
  DateKey expected;             // 0: no date proposed
  // How sure the reader must be of the date. The cases below use kStated, kGuess, kToCheck, and
  // kNone when no date is proposed.
  DateOrigin origin;
};

// Names a failing case by what it shows.
void PrintTo(const DatingCase& c, std::ostream* out) {
  *out << c.shows;
}

class Dating : public ::testing::TestWithParam<DatingCase> {};

TEST_P(Dating, ProposesOnlyTheDrawsOwnDate) {
  const DatingCase& c = GetParam();
  // The Lotto calendar is read with the 11-wheel record length. Each case builds its own truncated
  // calendar from the real file.
  const ArchiveFacts archive =
      c.lotto ? archive_before("00", kLottoRecordLength11, c.archive_ends_before)
              : archive_before("SE", kSuperEnalottoRecordLength, c.archive_ends_before);
  // The wheel count of 11 is passed for both games. The calendar is passed so the reader can weigh
  // the text's dates and concorso numbers against the known draws, as the cases below require.
  const auto draws =
      read_results_text(c.text, c.lotto ? words::Game::kLotto : words::Game::kSuperEnalotto, 11,
                        archive)
          .draws;
  // Every case must yield exactly one draw, even when no date can be proposed; a missing date is
  // then compared as key 0.
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0].date ? date_key(*draws[0].date) : 0, c.expected);
  // As the cases show, the origin separates a date the text plainly labels (kStated) from one the
  // reader only infers (kGuess), and from one the calendar cannot confirm or the text contradicts
  // (kToCheck).
  EXPECT_EQ(draws[0].origin, c.origin);
}

// Each case puts the calendar's end next to the draw. Worked through: under a dateline of 15 March
// 2024, "ieri sera" is 14 March, a draw day, so the date is stated; under 14 March it is 13 March,
// a day without draws, so it is only a guess. With the calendar ending before 20221201, "sabato 13
// gennaio" finds no year. With the end before 20240113, the year 2024 fits.
INSTANTIATE_TEST_SUITE_P(
    RealPages, Dating,
    ::testing::Values(
        DatingCase{"a publication date on a Sunday is no draw's date", false,
                   "23 agosto 2009\nUn altro concorso senza 6. La combinazione vincente è 10, "
                   "11, 27, 45, 79, 88, numero Jolly 42, numero Superstar 63.",
                   20090822, 0, DateOrigin::kNone},
        DatingCase{"a dateline that is a draw day is only a guess", false,
                   "11/02/2010 - Doppio 6 al superenalotto centrato a Roma\nSestina vincente: "
                   "20-22-24-40-51-80, Jolly 60 e Superstar 82.",
                   20100209, 20100211, DateOrigin::kGuess},
        DatingCase{"a heading with other words after its date is no label: only a guess", false,
                   "Estrazione del 09/02/2010 - Doppio 6 al superenalotto\nSestina vincente: "
                   "20-22-24-40-51-80, Jolly 60 e Superstar 82.",
                   20100209, 20100209, DateOrigin::kGuess},
        DatingCase{"the same heading as a label is stated", false,
                   "Estrazione del 09/02/2010\nSestina vincente: 20-22-24-40-51-80, Jolly 60 e "
                   "Superstar 82.",
                   20100209, 20100209, DateOrigin::kStated},
        DatingCase{"the date after the numbers is only a guess", false,
                   "La combinazione vincente: 2, 4, 14, 31, 43, 61. Jolly 11 e SuperStar 42. "
                   "L'estrazione di sabato 3 ottobre 2015 non ha visto alcun 6.",
                   20151003, 20151003, DateOrigin::kGuess},
        DatingCase{"the next draw after the numbers is not their date", false,
                   "La combinazione vincente: 2, 4, 14, 31, 43, 61. Jolly 11 e SuperStar 42. "
                   "La prossima estrazione è martedì 6 ottobre 2015.",
                   20151003, 0, DateOrigin::kNone},
        DatingCase{"a day and month take the year from the archive and the article", false,
                   "Articolo del 14 gennaio 2024.\nEcco i numeri di sabato 13 gennaio: 4, 43, "
                   "45, 55, 56, 60 Jolly 5 SuperStar 55",
                   20240113, 20240113, DateOrigin::kStated},
        DatingCase{"a day and month in early January take the next year", false,
                   "Ecco i numeri di giovedì 2 gennaio: 4 18 27 55 61 83 Jolly 9 SuperStar 70",
                   20250102, 20250102, DateOrigin::kStated},
        DatingCase{"a day and month with the draw before missing are only to check", false,
                   "Ecco i numeri di giovedì 14 marzo: 4 18 27 55 61 83 Jolly 9 SuperStar 70",
                   20240312, 20240314, DateOrigin::kToCheck},
        DatingCase{"a weekday that does not match leaves the date empty", false,
                   "Ecco i numeri di giovedì 13 gennaio: 4, 43, 45, 55, 56, 60 Jolly 5 "
                   "SuperStar 55",
                   20240113, 0, DateOrigin::kNone},
        DatingCase{"an archive far behind gives no year", false,
                   "Ecco i numeri di sabato 13 gennaio: 4, 43, 45, 55, 56, 60 Jolly 5 SuperStar 55",
                   20221201, 0, DateOrigin::kNone},
        DatingCase{"only a weekday: the next draw day, as a proposal", false,
                   "I numeri di martedì sera: 21, 39, 51, 59, 68, 86 Jolly 63 SuperStar 48",
                   20240116, 20240116, DateOrigin::kGuess},
        DatingCase{"Lotto: the nearer date without its year, not the article's", true,
                   "Articolo del 16 gennaio 2024. Ecco i numeri di sabato 13 gennaio:\n" +
                       lotto_13_january_2024(),
                   20240113, 20240113, DateOrigin::kStated},
        DatingCase{"the next draw announced, the last one recapped: not stated", false,
                   "Giovedì 14/3 ci saranno le nuove estrazioni, concorso n° 32.\n"
                   "SuperEnalotto, estrazione 14 marzo: numeri e montepremi\n"
                   "Il concorso n° 31, l'ultimo che abbiamo visto, ha dato: 4 - 18 - 27 - 55 - "
                   "61 - 83; Jolly 9; SuperStar 70.",
                   20240312, 20240314, DateOrigin::kGuess},
        DatingCase{"a weekday beside the numbers that is not the heading's", false,
                   "Estrazione SuperEnalotto di sabato 16 marzo\nEcco la sestina vincente di "
                   "giovedì sera: 4 - 18 - 27 - 55 - 61 - 83 Jolly 9 SuperStar 70",
                   20240314, 20240316, DateOrigin::kGuess},
        DatingCase{"a date after \"dal\" is another event's, and prose no label", false,
                   "Estrazione del 16 marzo 2024: centrato il 6!\nLa sestina, che mancava dal "
                   "3 agosto dello scorso anno, è 4 18 27 55 61 83 Jolly 9 SuperStar 70",
                   20240316, 20240316, DateOrigin::kGuess},
        DatingCase{"a dateline over \"ieri sera\" is the day after", false,
                   "15 marzo 2024\nI numeri estratti ieri sera: 4 - 18 - 27 - 55 - 61 - 83 "
                   "Jolly 9 SuperStar 70",
                   20240314, 20240314, DateOrigin::kStated},
        DatingCase{"\"martedì scorso\" under a Saturday's dateline", false,
                   "Pubblicato il 16/03/2024 alle 08:15\nLa combinazione vincente di martedì "
                   "scorso: 4 - 18 - 27 - 55 - 61 - 83 Jolly 9 SuperStar 70",
                   20240312, 20240312, DateOrigin::kStated},
        DatingCase{"\"ieri sera\" under the day after a day without draws", false,
                   "14 marzo 2024\nI numeri estratti ieri sera: 4 - 18 - 27 - 55 - 61 - 83 "
                   "Jolly 9 SuperStar 70",
                   20240314, 20240313, DateOrigin::kGuess},
        DatingCase{"a labelled date on a day without draws is only a guess", false,
                   "Estrazione del 15/04/2024\nSestina vincente: 4-18-27-55-61-83, Jolly 9 e "
                   "Superstar 70.",
                   20240416, 20240415, DateOrigin::kGuess},
        DatingCase{"a concorso number that is another draw's makes the date only a guess", false,
                   "Estrazione del 14 marzo 2023, concorso n° 40: 4 18 27 55 61 83 Jolly 9 "
                   "SuperStar 70",
                   20230314, 20230314, DateOrigin::kGuess},
        DatingCase{"a concorso number that agrees leaves the date stated", false,
                   "Estrazione del 14 marzo 2023, concorso n° 31: 4 18 27 55 61 83 Jolly 9 "
                   "SuperStar 70",
                   20230314, 20230314, DateOrigin::kStated},
        DatingCase{"a concorso number the calendar cannot count makes the date to check", false,
                   "Estrazione del 14 marzo 2024, concorso n° 41: 4 18 27 55 61 83 Jolly 9 "
                   "SuperStar 70",
                   20240314, 20240314, DateOrigin::kToCheck},
        DatingCase{"a concorso number with its year gives the date", false,
                   "Concorso n. 31/2023 - la combinazione vincente: 4 18 27 55 61 83 Jolly 9 "
                   "SuperStar 70",
                   20230314, 20230314, DateOrigin::kStated},
        DatingCase{"a concorso number of a draw the archive lacks the one before of is to check",
                   false,
                   "Concorso n. 45/2023 - la combinazione vincente: 4 18 27 55 61 83 Jolly 9 "
                   "SuperStar 70",
                   20230314, 20230415, DateOrigin::kToCheck},
        DatingCase{"the same draw in the headline and the body is one draw", false,
                   "SuperEnalotto: 4 18 27 55 61 83, Jolly 9, SuperStar 70\n\nEstrazione del 12 "
                   "marzo 2024: la combinazione vincente è 4 - 18 - 27 - 55 - 61 - 83 Jolly 9 "
                   "SuperStar 70",
                   20240312, 20240312, DateOrigin::kStated},
        DatingCase{"the same draw under two dates is to check", false,
                   "Estrazione del 12 marzo 2024: 4 18 27 55 61 83, Jolly 9, SuperStar 70\n\n"
                   "Estrazione del 14 marzo 2024: la combinazione vincente è 4 - 18 - 27 - 55 - "
                   "61 - 83 Jolly 9 SuperStar 70",
                   20240312, 20240312, DateOrigin::kToCheck},
        DatingCase{"a heading right above the numbers states their date", false,
                   "SuperEnalotto, estrazione di martedì 12 marzo 2024\nLa combinazione "
                   "vincente: 4 18 27 55 61 83 Jolly 9 SuperStar 70",
                   20240312, 20240312, DateOrigin::kStated},
        DatingCase{"a heading of nothing but the date states it", false,
                   "Martedì 12 marzo 2024\nLa combinazione vincente: 4 18 27 55 61 83 Jolly 9 "
                   "SuperStar 70",
                   20240312, 20240312, DateOrigin::kStated},
        DatingCase{
            "a page of the day before the draw it names cannot hold its numbers", false,
            "Articolo del 13 marzo 2024.\nEcco i numeri di giovedì 14 marzo: 4 - 18 - 27 - 55 "
            "- 61 - 83 Jolly 9 SuperStar 70",
            20240314, 0, DateOrigin::kNone},
        DatingCase{"the date's own weekday beside it is no other day", false,
                   "I numeri del 12/03/2024, martedì: 4 18 27 55 61 83 Jolly 9 SuperStar 70",
                   20240312, 20240312, DateOrigin::kStated},
        DatingCase{"a concorso number of another year makes the date only a guess", false,
                   "Estrazione del 14 marzo 2024, concorso n° 41/2023: 4 18 27 55 61 83 Jolly 9 "
                   "SuperStar 70",
                   20240314, 20240314, DateOrigin::kGuess}),
    test::CaseName());

// The same text as the "same draw under two dates" case, with a wheel count of 0 since
// SuperEnalotto needs none. The single proposed draw carries a note naming the other date the text
// gives.
TEST(Dating, SaysWhyADateIsToCheck) {
  // The calendar keeps the draws before 20240314, so 12 March is known and 14 March is not.
  const ArchiveFacts archive = archive_before("SE", kSuperEnalottoRecordLength, 20240314);
  const auto draws =
      read_results_text(
          "Estrazione del 12 marzo 2024: 4 18 27 55 61 83, Jolly 9, SuperStar 70\n\nEstrazione del "
          "14 marzo 2024: 4 - 18 - 27 - 55 - 61 - 83 Jolly 9 SuperStar 70",
          words::Game::kSuperEnalotto, 0, archive)
          .draws;
  ASSERT_EQ(draws.size(), 1u);
  // The note is compared as exact Italian text, so its wording and the day/month form of the date
  // are both part of what is tested.
  EXPECT_EQ(draws[0].note, "il testo cita anche il 14/03: verificare");
}

}  // namespace
}  // namespace trevanto
