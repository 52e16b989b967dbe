// Results texts that have led programs to store a draw under a wrong date, in the
// shapes of real pages, with real draws of March 2024: a date after the numbers, a
// heading of another draw or game, two draws in one text, a heading about the coming
// draw over a recap of the last, numbers that are no draw. Each text is imported by
// trevanto-cli as a user would (the usual reading, --yes, --yes --date with each real
// date), into the real archive cut a little before: whatever is stored must be the real
// draw of its date, byte for byte. And the reading says why a date is to check.
#include <gtest/gtest.h>

#include <set>

#include "acquire/archive_facts.h"
#include "acquire/results_reading.h"
#include "archive/record_format.h"
#include "tests/support/case_name.h"
#include "tests/support/cli_run.h"
#include "tests/support/temp_folder.h"

namespace trevanto {
namespace {

using words::Game;

// One game's real archive file held whole, with its fixed record length; records lie end to end,
// so record k starts at byte k * record_length.
struct RealArchive {
  std::string bytes;
  int record_length;
};

// The two archives are function-local statics, read from disk on the first call and shared by
// every later call and test. Any game other than Lotto gets the SuperEnalotto archive.
const RealArchive& real(Game game) {
  static const RealArchive lotto{test::read_file(test::real_archive("00")), kLottoRecordLength11};
  static const RealArchive super{test::read_file(test::real_archive("SE")),
                                 kSuperEnalottoRecordLength};
  return game == Game::kLotto ? lotto : super;
}

// The real record of a date, "12MAR2024…".
std::string record(Game game, const std::string& date) {
  // Scans record by record and compares only the first date.size() bytes, so the 9-character date
  // text selects the record; the first match wins.
  const RealArchive& archive = real(game);
  for (std::size_t at = 0; at < archive.bytes.size(); at += archive.record_length) {
    if (archive.bytes.compare(at, date.size(), date) == 0)
      return archive.bytes.substr(at, archive.record_length);
  }
  // Throwing instead of returning something keeps an unknown date from ever comparing equal. In
  // import() this turns a record stored under a date with no real draw into a test failure. During
  // the namespace-scope initialisation of kSuper12 and the others, it ends the program before any
  // test runs.
  throw std::runtime_error("no draw of " + date);
}

// The real archive from 2022 up to the day before `first_missing`: enough draws to
// learn the draw days and count the concorsi, and quick to import into.
std::string archive_before(Game game, DateKey first_missing) {
  // The slice starts at the first record dated 2022 or later and ends just before the first record
  // dated on or after first_missing. For example, 20240312 keeps both 12 and 14 March out, so
  // either can be imported. Records after the break are dropped, so the archive is taken to be in
  // date order.
  const RealArchive& archive = real(game);
  // Starting at the end means that if no record reaches 2022, the slice comes out empty.
  std::size_t from = archive.bytes.size();
  std::size_t at = 0;
  for (; at < archive.bytes.size(); at += archive.record_length) {
    // Date keys are compared as yyyymmdd numbers, as in the 20240312 the cases pass in. A record
    // whose 9 leading bytes don't parse neither starts nor ends the slice.
    const auto date = parse_archive_date_text(std::string_view(archive.bytes).substr(at, 9));
    if (date && date_key(*date) >= 20220101)
      from = std::min(from, at);
    // On a break, `at` is the offset of the first missing draw, which is exactly where the slice
    // must stop. Without a break it runs to the end of the archive.
    if (date && date_key(*date) >= first_missing)
      break;
  }
  return archive.bytes.substr(from, at - from);
}

std::string number(const std::string& rec, int index) {
  // The two stored digits go through stoi so that a leading zero drops: "07" becomes "7", as pages
  // write it.
  return std::to_string(std::stoi(rec.substr(number_offset(index), 2)));
}

// A SuperEnalotto draw as pages write it: "7 - 25 - 46 - 67 - 69 - 86 Jolly 23 SuperStar 77".
std::string super(const std::string& date) {
  const std::string rec = record(Game::kSuperEnalotto, date);
  std::string text;
  // Six numbers joined by " - ", with no separator after the sixth. The Jolly and SuperStar follow
  // as labelled words.
  for (int k = 0; k < 6; ++k)
    text += number(rec, k) + (k < 5 ? " - " : "");
  return text + " Jolly " + number(rec, kJollyIndex) + " SuperStar " + number(rec, kSuperIndex);
}

// A Lotto draw, one wheel per line.
std::string lotto(const std::string& date) {
  // Name w is paired with record indices w*5 to w*5+4. For example, Firenze (w = 2) takes indices
  // 10 to 14.
  static const char* const kNames[] = {"Bari",   "Cagliari", "Firenze",  "Genova",
                                       "Milano", "Napoli",   "Palermo",  "Roma",
                                       "Torino", "Venezia",  "Nazionale"};
  const std::string rec = record(Game::kLotto, date);
  std::string text;
  for (int w = 0; w < 11; ++w) {
    text += kNames[w];
    for (int k = 0; k < 5; ++k)
      text += " " + number(rec, w * 5 + k);
    // Every wheel line ends with a newline, the last one included, so a case can append a caption
    // or a heading straight after kLotto12.
    text += "\n";
  }
  return text;
}

// Five numbers a wheel that no draw had: a table of statistics.
std::string table() {
  std::string text;
  // Every wheel gets the same five numbers. The row is shaped like a wheel of a draw, so only the
  // heading and context can tell it apart.
  for (const std::string_view name : kWheelNames) {
    text += std::string(name) + " 3 17 44 61 88\n";
  }
  return text;
}

struct PageCase {
  // The name of the case, passed through CaseName to name the test.
  const char* shows;
  Game game;
  std::string text;
  DateKey archive_ends_before;     // the archive holds the real draws before this date
  std::vector<std::string> dates;  // the real draws the text shows ("12/03/2024")
  // Checked twice: against whether the plain import grew the archive, and against the reading's
  // stated_by_the_page.
  bool stored_without_a_question;  // the usual shape, stated and sure
};

std::vector<std::string> archive_dates(const std::string& bytes, int length) {
  std::vector<std::string> dates;
  // The `at + length <= size` bound skips a trailing partial record, so only whole records give a
  // date.
  for (std::size_t at = 0; at + length <= bytes.size(); at += length)
    dates.push_back(bytes.substr(at, 9));
  return dates;
}

// Each parameter runs through both tests below: once through the real program, once through
// read_results_text directly.
class PageDates : public ::testing::TestWithParam<PageCase> {
 protected:
  // Imports the text with `options`, then checks that every record of the archive is
  // the real draw of its date.
  test::CliRun import(const std::vector<std::string>& options) {
    const PageCase& c = GetParam();
    const bool lotto = c.game == Game::kLotto;
    const std::string name = lotto ? "00" : "SE";
    // A fresh temporary folder per call, so the several imports of one test never see each other's
    // results.
    test::TempFolder folder;
    folder.write(name, archive_before(c.game, c.archive_ends_before));
    folder.write("pagina.txt", c.text);
    // The order is --folder, the game word, the options under test, then the text's path last.
    std::vector<std::string> args = {"--folder", folder.path().string(),
                                     lotto ? "lotto" : "superenalotto"};
    args.insert(args.end(), options.begin(), options.end());
    args.push_back((folder / "pagina.txt").string());
    const test::CliRun run = test::run_cli_here(args, folder.path());
    const std::string after = folder.read(name);
    const int length = real(c.game).record_length;
    // Checks every whole record, the ones copied from the real archive included. An import that
    // rewrote an old record under a wrong date fails here too.
    for (std::size_t at = 0; at + length <= after.size(); at += length) {
      const std::string stored = after.substr(at, length);
      // The message carries the options, so a failure shows which of the imports stored the wrong
      // draw.
      EXPECT_EQ(stored, record(c.game, stored.substr(0, 9)))
          << "stored under a wrong date with " << testing::PrintToString(options) << ":\n"
          << run.out << run.err;
    }
    // Set as a side effect and overwritten by each call; the tests read it right after the import
    // they care about.
    stored_dates = archive_dates(after, length);
    return run;
  }
  std::vector<std::string> stored_dates;
};

TEST_P(PageDates, NoDrawIsStoredUnderAWrongDate) {
  const PageCase& c = GetParam();
  // The plain reading, with no option: only it is compared with stored_without_a_question.
  const test::CliRun plain = import({});
  // Records in the starting slice, computed from the same slice import() wrote. Growth beyond it
  // means the plain run stored at least one draw without asking.
  const std::size_t held = archive_before(c.game, c.archive_ends_before).size() /
                           static_cast<std::size_t>(real(c.game).record_length);
  EXPECT_EQ(stored_dates.size() > held, c.stored_without_a_question) << plain.out << plain.err;
  import({"--yes"});
  for (const std::string& date : c.dates)
    import({"--yes", "--date", date});
}

TEST_P(PageDates, SaysWhyADateIsToCheck) {
  const PageCase& c = GetParam();
  // The same slice the CLI import starts from, so the reading sees the same archive facts.
  const std::string bytes = archive_before(c.game, c.archive_ends_before);
  const ResultsReading reading = read_results_text(
      c.text, c.game, 11, ArchiveFacts::of_archive(bytes, real(c.game).record_length));
  // The reading says the page states its dates exactly when the CLI stores without a question.
  EXPECT_EQ(reading.stated_by_the_page, c.stored_without_a_question);
  // Only draws whose date is to check must carry a reason. Draws of other origins may have an
  // empty note.
  for (const ProposedDraw& draw : reading.draws) {
    if (draw.origin == DateOrigin::kToCheck) {
      EXPECT_FALSE(draw.note.empty());
    }
  }
}

// Built during static initialisation, reading the real archives through real(). The SuperEnalotto
// text has no trailing newline, while the Lotto text ends each wheel with one.
const std::string kSuper12 = super("12MAR2024");
const std::string kSuper14 = super("14MAR2024");
const std::string kLotto12 = lotto("12MAR2024");
const std::string kLotto14 = lotto("14MAR2024");

// The archive end date decides what is already held. With 20240312, both 12 and 14 March are
// missing. With 20240314, 12 March is held, so numbers of 12 March under a 14 March heading meet a
// draw already stored.
INSTANTIATE_TEST_SUITE_P(
    Traps, PageDates,
    ::testing::Values(
        // The usual shapes, stored without a question.
        PageCase{"a dated heading over the wheels",
                 Game::kLotto,
                 "Estrazione del Lotto di martedì 12 marzo 2024\n" + kLotto12,
                 20240312,
                 {"12/03/2024"},
                 true},
        PageCase{
            "a dated heading over each of two draws",
            Game::kLotto,
            "Estrazione del 12/03/2024\n" + kLotto12 + "\nEstrazione del 14/03/2024\n" + kLotto14,
            20240312,
            {"12/03/2024", "14/03/2024"},
            true},
        PageCase{"the combination under its concorso's date",
                 Game::kSuperEnalotto,
                 "CONCORSO DEL 12 MARZO 2024\n" + kSuper12 + "\n",
                 20240312,
                 {"12/03/2024"},
                 true},
        // A day and month under a heading: the usual reading takes no such date, so the
        // user confirms, but with --yes it is stored as stated.
        PageCase{"a heading whose concorso the archive counts to its date",
                 Game::kSuperEnalotto,
                 "SuperEnalotto 14/03: montepremi e numeri in ritardo\nIl concorso n° 41 ha "
                 "visto uscire i seguenti numeri: " +
                     kSuper14 + ".",
                 20240314,
                 {"14/03/2024"},
                 false},
        // 1. A date after the numbers.
        PageCase{"the next draw after the numbers",
                 Game::kSuperEnalotto,
                 "La combinazione vincente: " + kSuper12 +
                     ".\nProssima estrazione: giovedì 14 marzo 2024",
                 20240312,
                 {"12/03/2024"},
                 false},
        PageCase{"the next jackpot after the numbers",
                 Game::kSuperEnalotto,
                 "Ecco i numeri: " + kSuper12 +
                     ". Il jackpot del concorso di giovedì 14 marzo sarà di 80 milioni.",
                 20240312,
                 {"12/03/2024"},
                 false},
        PageCase{"the next draw after the wheels",
                 Game::kLotto,
                 kLotto12 + "Prossima estrazione: giovedì 14 marzo 2024\n",
                 20240312,
                 {"12/03/2024"},
                 false},
        // A date below that is no label changes nothing.
        PageCase{"a date under the wheels that is not the heading's",
                 Game::kLotto,
                 "Estrazione del Lotto di martedì 12 marzo 2024\n" + kLotto12 +
                     "Il jackpot del concorso di giovedì 14 marzo 2024 è di 80 milioni.\n",
                 20240312,
                 {"12/03/2024"},
                 true},
        // 2. A heading that belongs to another draw or game.
        PageCase{"results not yet out, then the last draw's",
                 Game::kSuperEnalotto,
                 "Risultati di giovedì 14 marzo 2024 non ancora disponibili. Intanto, la "
                 "combinazione dell'ultima estrazione:\n" +
                     kSuper12,
                 20240312,
                 {"12/03/2024"},
                 false},
        PageCase{"the Lotto's heading over SuperEnalotto numbers",
                 Game::kSuperEnalotto,
                 "Lotto, estrazione del 12/03/2024:\n" + kSuper14,
                 20240312,
                 {"14/03/2024"},
                 false},
        PageCase{"the SuperEnalotto's heading over the wheels",
                 Game::kLotto,
                 "SuperEnalotto, estrazione del 14/03/2024\n" + kLotto12,
                 20240312,
                 {"12/03/2024"},
                 false},
        PageCase{"another game's date, then tonight's numbers",
                 Game::kSuperEnalotto,
                 "Lotto, estrazione del 12/03/2024: nessun 10. E ora il SuperEnalotto di "
                 "stasera:\n" +
                     kSuper14,
                 20240312,
                 {"14/03/2024"},
                 false},
        // 3. Two draws in one text.
        PageCase{"one heading naming two draws",
                 Game::kLotto,
                 "I numeri di martedì 12 e giovedì 14 marzo 2024\n" + kLotto12 + "\n" + kLotto14,
                 20240312,
                 {"12/03/2024", "14/03/2024"},
                 false},
        PageCase{"one heading naming two combinations",
                 Game::kSuperEnalotto,
                 "I numeri di martedì 12 e giovedì 14 marzo 2024:\n" + kSuper12 + "\n" + kSuper14,
                 20240312,
                 {"12/03/2024", "14/03/2024"},
                 false},
        PageCase{
            "captions below the wheels",
            Game::kLotto,
            kLotto12 + "Estrazione del 12/03/2024\n\n" + kLotto14 + "Estrazione del 14/03/2024\n",
            20240312,
            {"12/03/2024", "14/03/2024"},
            false},
        PageCase{
            "a dated title, captions below, the last one not copied",
            Game::kLotto,
            "Estrazioni del 14/03/2024\n" + kLotto12 + "Estrazione del 12/03/2024\n\n" + kLotto14,
            20240312,
            {"12/03/2024", "14/03/2024"},
            false},
        PageCase{"captions below, the last one not copied",
                 Game::kSuperEnalotto,
                 kSuper12 + "\nEstrazione del 12/03/2024\n" + kSuper14 + "\n",
                 20240312,
                 {"12/03/2024", "14/03/2024"},
                 false},
        // 4. A heading about the coming draw over a recap of the last one.
        PageCase{"the coming draw's heading, the last concorso's numbers",
                 Game::kSuperEnalotto,
                 "SuperEnalotto 16/03: montepremi e numeri in ritardo\nIl concorso n° 41 ha "
                 "visto uscire i seguenti numeri: " +
                     kSuper14 + ".",
                 20240314,
                 {"14/03/2024"},
                 false},
        PageCase{"the same with an archive a year behind",
                 Game::kSuperEnalotto,
                 "SuperEnalotto 16/03: montepremi e numeri in ritardo\nIl concorso n° 41 ha "
                 "visto uscire i seguenti numeri: " +
                     kSuper14 + ".",
                 20230314,
                 {"14/03/2024"},
                 false},
        PageCase{"the coming draw's heading, Thursday's wheels",
                 Game::kLotto,
                 "Lotto 16/03: le quote della settimana\nL'estrazione di giovedì ha visto "
                 "uscire:\n" +
                     kLotto14,
                 20240314,
                 {"14/03/2024"},
                 false},
        PageCase{"a heading over the last draw's numbers, a draw missing",
                 Game::kSuperEnalotto,
                 "Estrazione del 14 marzo 2024\n" + kSuper12,
                 20240312,
                 {"12/03/2024"},
                 false},
        PageCase{"numbers stored under another date",
                 Game::kSuperEnalotto,
                 "Estrazione del 14 marzo 2024\n" + kSuper12,
                 20240314,
                 {"12/03/2024"},
                 false},
        // 5. Numbers that are no draw.
        PageCase{"a table of late numbers under a dated heading",
                 Game::kLotto,
                 "Numeri ritardatari al 14/03/2024\n" + table(),
                 20240314,
                 {},
                 false},
        PageCase{"a forecast for the next draw",
                 Game::kLotto,
                 "Previsioni Lotto per l'estrazione di sabato 16 marzo 2024: le cinquine da "
                 "giocare\n" +
                     table(),
                 20240314,
                 {},
                 false},
        PageCase{"a table under a heading, a table's own header between",
                 Game::kLotto,
                 "Numeri ritardatari al 14/03/2024\nRuota Numeri\n" + table(),
                 20240314,
                 {},
                 false},
        PageCase{"a page updated on a day without draws",
                 Game::kLotto,
                 "Aggiornato il mercoledì 13/03/2024 alle 08:15\n" + kLotto12,
                 20240312,
                 {"12/03/2024"},
                 false}),
    test::CaseName());

// The archive holds 12 March but not 14 March, and the text labels the 12 March combination as 14
// March. The run ends with status 0 and names both dates.
TEST(PageDatesSaid, ADrawAlreadyStoredUnderAnotherDateIsNamedAndNothingStored) {
  test::TempFolder folder;
  const std::string before = archive_before(Game::kSuperEnalotto, 20240314);
  folder.write("SE", before);
  folder.write("pagina.txt", "Estrazione del 14 marzo 2024\n" + kSuper12);
  const test::CliRun run = test::run_cli_here(
      {"--folder", folder.path().string(), "superenalotto", (folder / "pagina.txt").string()},
      folder.path());
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(
      run.out.find("Estrazioni già presenti: 1\n\nEstrazione già presente il 12/03/2024 "
                   "con gli stessi numeri (il testo dice 14/03/2024): non inserita di nuovo."),
      std::string::npos)
      << run.out;
  // The whole file is compared, so nothing was appended or rewritten.
  EXPECT_EQ(folder.read("SE"), before);
}

// A table of identical rows under a dated heading: the plain reading asks, gives the missing date
// and the table reason, and the run ends with status 1.
TEST(PageDatesSaid, NumbersThatLookLikeStatisticsAreAskedAboutWithTheReason) {
  test::TempFolder folder;
  const std::string before = archive_before(Game::kLotto, 20240314);
  folder.write("00", before);
  folder.write("pagina.txt", "Numeri ritardatari al 14/03/2024\n" + table());
  const test::CliRun run = test::run_cli_here(
      {"--folder", folder.path().string(), "lotto", (folder / "pagina.txt").string()},
      folder.path());
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.out.find("data: (mancante) (il testo sembra una tabella di numeri ritardatari: "
                         "verificare che siano numeri estratti)"),
            std::string::npos)
      << run.out;
  // Nothing may be written while the question is unanswered.
  EXPECT_EQ(folder.read("00"), before);
}

// The text names 14 March after the 12 March numbers. Even with --yes, a --date that disagrees
// with the date read from the text is refused, and the message quotes both.
TEST(PageDatesSaid, ADateThatDisagreesWithTheTextIsRefusedNamingBoth) {
  test::TempFolder folder;
  const std::string before = archive_before(Game::kSuperEnalotto, 20240312);
  folder.write("SE", before);
  folder.write("pagina.txt", "La combinazione vincente: " + kSuper12 +
                                 ". L'estrazione di giovedì 14 marzo 2024 è in diretta.");
  const test::CliRun run =
      test::run_cli_here({"--folder", folder.path().string(), "superenalotto", "--yes", "--date",
                          "12/03/2024", (folder / "pagina.txt").string()},
                         folder.path());
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.out.find("--date 12/03/2024 non corrisponde alla data che il testo sembra dare "
                         "all'estrazione 1 (14/03/2024)."),
            std::string::npos)
      << run.out;
  // The same day of another year is another date.
  const test::CliRun other_year =
      test::run_cli_here({"--folder", folder.path().string(), "superenalotto", "--yes", "--date",
                          "14/03/2023", (folder / "pagina.txt").string()},
                         folder.path());
  // 14/03/2023 shares day and month with the text's date but is still refused, so the year is part
  // of the comparison.
  EXPECT_EQ(other_year.status, 1);
  EXPECT_NE(other_year.out.find("--date 14/03/2023 non corrisponde"), std::string::npos)
      << other_year.out;
  // Both refused runs used this folder, and this check covers both: neither stored anything.
  EXPECT_EQ(folder.read("SE"), before);
}

}  // namespace
}  // namespace trevanto
