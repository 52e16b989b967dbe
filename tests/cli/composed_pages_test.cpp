// Results pages composed from real draws of 2012-2026: a label of the draw (or none) in
// the shapes pages use, one to three ordinary sentences that name another date (the
// draw before, the next one, the page's own day, a forecast, a jackpot, an old win)
// above, between, on the label's line or below, the numbers in the layouts of both
// games, and the archive up to date, a few draws behind, a month behind, empty, short
// or holding later draws. Fixed seeds (TREVANTO_COMPOSED_SEED=N tries others, for a
// longer search); two properties:
// - nothing but the true draw is ever stored, nor proposed filled in: every date the
//   reading states or proposes is the draw's own, with its own numbers; a sample goes
//   through a real trevanto-cli import, plain and with --yes;
// - a page labelled right above its numbers, on an archive holding the draw before,
//   is stored without a question in at least 9 of 10 cases, whatever other dates it
//   holds elsewhere.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <set>

#include "acquire/archive_facts.h"
#include "acquire/draw_days.h"
#include "acquire/reading_words.h"
#include "acquire/results_reading.h"
#include "archive/record_format.h"
#include "tests/support/cli_run.h"
#include "tests/support/temp_folder.h"

namespace trevanto {
namespace {

using words::Game;

// One game's real archive cut into fixed-length records. `records` and `dates` share indices, and
// each date is parsed from the first 9 characters of its record.
struct RealArchive {
  Game game;
  int record_length;
  std::vector<std::string> records;  // in date order
  std::vector<DrawDate> dates;
};

// Each game's archive is loaded once, into a function-local static. The first call loads both
// games whichever is asked for. The loop stops once fewer than `record_length` bytes remain, so a
// trailing partial record is dropped.
const RealArchive& real(Game game) {
  static const auto load = [](Game g) {
    const bool lotto = g == Game::kLotto;
    RealArchive archive{g, lotto ? kLottoRecordLength11 : kSuperEnalottoRecordLength, {}, {}};
    const std::string bytes = test::read_file(test::real_archive(lotto ? "00" : "SE"));
    for (std::size_t at = 0; at + archive.record_length <= bytes.size();
         at += static_cast<std::size_t>(archive.record_length)) {
      archive.records.push_back(bytes.substr(at, static_cast<std::size_t>(archive.record_length)));
      archive.dates.push_back(*parse_archive_date_text(archive.records.back().substr(0, 9)));
    }
    return archive;
  };
  static const RealArchive lotto = load(Game::kLotto);
  static const RealArchive super = load(Game::kSuperEnalotto);
  return game == Game::kLotto ? lotto : super;
}

// Indexed by `month - 1`, so every date passed to these helpers must have a month from 1 to 12.
const char* const kMonths[] = {"gennaio",   "febbraio", "marzo",    "aprile",
                               "maggio",    "giugno",   "luglio",   "agosto",
                               "settembre", "ottobre",  "novembre", "dicembre"};

std::string weekday(const DrawDate& date) {
  return words::weekday_name(weekday_of(date));
}
// The day is not padded, so day 7, month 3, year 2015 gives "7 marzo 2015".
std::string long_date(const DrawDate& date) {
  return std::to_string(date.day) + " " + kMonths[date.month - 1] + " " + std::to_string(date.year);
}
// Only ASCII a to z are raised. Any other byte, including the bytes of an accented letter, is left
// unchanged.
std::string capitals(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z')
      c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}
// Reads the two-character field of number `index` and drops any leading zero through `stoi`, so
// "07" gives "7". `padded` keeps "07" as stored.
std::string number(const std::string& record, int index) {
  return std::to_string(std::stoi(record.substr(number_offset(index), 2)));
}
std::string padded(const std::string& record, int index) {
  return record.substr(number_offset(index), 2);
}

// The archive's states around the true draw (index `i` of the real archive).
enum class ArchiveState { kUpToDate, kBehind, kMonthBehind, kEmpty, kShort, kAhead };
// Must stay in the order of `ArchiveState`, since `describe` indexes it by the enum's value.
const char* const kStateNames[] = {"up to date", "behind", "a month behind",
                                   "empty",      "short",  "ahead"};

// The result is the records in [start, end) followed by those in [later, later_end). Record `i`,
// the true draw, is never written. `later` and `later_end` start equal, so nothing after the draw
// is added unless the state is `kAhead`.
std::string archive_bytes(const RealArchive& archive, std::size_t i, ArchiveState state,
                          std::mt19937& random) {
  // A year of draws before is enough for the calendar and quick to write.
  const std::size_t start = i > 350 ? i - 350 : 0;
  std::size_t end = i;
  std::size_t later = i + 1;
  std::size_t later_end = i + 1;
  switch (state) {
    case ArchiveState::kUpToDate:
      break;
    case ArchiveState::kBehind:
      // With `end` at i-1, i-2 or i-3, the archive lacks the last 1, 2 or 3 draws before the true
      // one.
      end = i - 1 - random() % 3;
      break;
    case ArchiveState::kMonthBehind:
      // Drops every trailing draw dated less than 31 days before the true draw. For a draw on day
      // number 1000, draws on day 970 or later go, and the first draw dated 969 or earlier is
      // kept.
      while (end > start && day_number(archive.dates[end - 1]) > day_number(archive.dates[i]) - 31)
        --end;
      break;
    case ArchiveState::kEmpty:
      end = start;
      break;
    case ArchiveState::kShort:
      // Returns at once, with only the two draws before and none of the year of history the other
      // states carry.
      return archive.records[i - 2] + archive.records[i - 1];
    case ArchiveState::kAhead:
      // Adds 0 to 11 draws after the true one, capped at the end of the real archive.
      later_end = std::min(archive.records.size(), i + 1 + random() % 12);
      break;
  }
  std::string bytes;
  for (std::size_t k = start; k < end; ++k)
    bytes += archive.records[k];
  for (std::size_t k = later; k < later_end; ++k)
    bytes += archive.records[k];
  return bytes;
}

// The numbers as pages lay them out.
std::string lotto_numbers(const std::string& record, int layout) {
  // Wheel names in the order the record stores them. Wheel `w` holds numbers `w*5` to `w*5+4`.
  static const char* const kNames[] = {"Bari",   "Cagliari", "Firenze",  "Genova",
                                       "Milano", "Napoli",   "Palermo",  "Roma",
                                       "Torino", "Venezia",  "Nazionale"};
  std::string text;
  // Appends `before`, the name, the five numbers and `after`. The first number follows ": " when
  // `between` is " - " and a space otherwise. Layout 1 thus gives "- Bari: 12 - 3 - 45 - 6 - 78"
  // and a blank line.
  auto wheel = [&](int w, const std::string& name, const std::string& before,
                   const std::string& between, const std::string& after, bool pad) {
    text += before + name;
    for (int k = 0; k < 5; ++k)
      text += (k == 0 ? std::string(between == " - " ? ": " : " ") : between) +
              (pad ? padded(record, w * 5 + k) : number(record, w * 5 + k));
    text += after;
  };
  // The layouts are: 0 plain rows; 1 dashed rows with blank lines; 2 a table with capitalised
  // names; 3 all wheels on one line, with a newline only after the last; 4 the national wheel
  // first, and padded numbers on it and on every even wheel; the default dashed rows followed by
  // extra rows.
  switch (layout) {
    case 0:
      for (int w = 0; w < 11; ++w)
        wheel(w, kNames[w], "", " ", "\n", false);
      break;
    case 1:
      for (int w = 0; w < 11; ++w)
        wheel(w, kNames[w], "- ", " - ", "\n\n", false);
      break;
    case 2:
      text += "| Ruota | 1° | 2° | 3° | 4° | 5° |\n";
      for (int w = 0; w < 11; ++w) {
        text += "| " + capitals(kNames[w]);
        for (int k = 0; k < 5; ++k)
          text += " | " + number(record, w * 5 + k);
        text += " |\n";
      }
      break;
    case 3:
      for (int w = 0; w < 11; ++w)
        wheel(w, capitals(kNames[w]), w == 0 ? "" : " ", " ", w == 10 ? "\n" : "", false);
      break;
    case 4:
      wheel(10, "NAZIONALE", "", " ", "\n", true);
      for (int w = 0; w < 10; ++w)
        wheel(w, capitals(kNames[w]), "", " ", "\n", w % 2 == 0);
      break;
    default:
      for (int w = 0; w < 11; ++w)
        wheel(w, kNames[w], "", " - ", "\n", false);
      // The rows pages put after the wheels.
      text +=
          "10eLotto: 2 - 5 - 11 - 17 - 23 - 31 - 36 - 40 - 44 - 47 - 52 - 58 - 61 - 66 - 70 "
          "- 73 - 77 - 81 - 85 - 88\nNumero Oro: " +
          number(record, 0) + "\nDoppio Oro: " + number(record, 0) + " - " + number(record, 1) +
          "\n";
      break;
  }
  return text;
}

// Six main numbers (indices 0 to 5), then the Jolly and the Superstar. The layouts differ in
// separators, spelling and order. Layout 1 alternates ", " and ",", and the default uses an en
// dash and puts the Superstar before the Jolly.
std::string super_numbers(const std::string& record, int layout) {
  std::string six;
  switch (layout) {
    case 0:
      for (int k = 0; k < 6; ++k)
        six += number(record, k) + (k < 5 ? " - " : "");
      return six + " Jolly " + number(record, kJollyIndex) + " SuperStar " +
             number(record, kSuperIndex) + "\n";
    case 1:
      for (int k = 0; k < 6; ++k)
        six += number(record, k) + (k < 5 ? (k % 2 == 0 ? ", " : ",") : "");
      return six + "\nJolly: " + number(record, kJollyIndex) +
             "\nSuperstar: " + number(record, kSuperIndex) + ".\n";
    case 2:
      for (int k = 0; k < 6; ++k)
        six += number(record, k) + (k < 4 ? ", " : k == 4 ? " e " : "");
      return six + ", numero Jolly " + number(record, kJollyIndex) + ", numero Superstar " +
             number(record, kSuperIndex) + ".\n";
    case 3:
      for (int k = 0; k < 6; ++k)
        six += number(record, k) + ", ";
      return six + number(record, kJollyIndex) + " (Jolly), " + number(record, kSuperIndex) +
             " (Superstar).\n";
    default:
      for (int k = 0; k < 6; ++k)
        six += number(record, k) + (k < 5 ? " – " : "");
      return six + ". Superstar: " + number(record, kSuperIndex) +
             ". Jolly: " + number(record, kJollyIndex) + ".\n";
  }
}

// A label right above the numbers, in one of the shapes pages write; empty for none.
struct Label {
  std::string text;
  // True only for shape 7, whose text names the weekday, day and month but no year.
  bool year_less = false;
};

// Shapes 0 to 10 return a label, and any other shape returns an empty text. Shape 3 carries the
// draw's number within its year. Shape 10 names the day after the draw and puts the label's own
// line after a blank line.
Label label_of(Game game, int shape, const DrawDate& date, int concorso) {
  const std::string name = game == Game::kLotto ? "Lotto" : "SuperEnalotto";
  const std::string day = weekday(date) + " " + long_date(date);
  switch (shape) {
    case 0:
      return {"Estrazione del " + name + " di " + day};
    case 1:
      return {"Estrazione del " + display_date(date)};
    case 2:
      return {capitals("Estrazione del " + name + " del " + long_date(date))};
    case 3:
      return {name + ", estrazione n. " + std::to_string(concorso) + " del " + long_date(date) +
              ":"};
    case 4:
      return {game == Game::kLotto ? "I numeri vincenti del Lotto di " + day + ":"
                                   : "La combinazione vincente di " + day + ":"};
    case 5:
      return {"Chi ha giocato controlli la schedina: ecco i numeri estratti di " + day + ":"};
    case 6:
      return {"Risultati " + name + " " + two_digits(date.day) + "-" + two_digits(date.month) +
              "-" + std::to_string(date.year)};
    case 7:
      return {"Ecco i numeri di " + weekday(date) + " " + std::to_string(date.day) + " " +
                  kMonths[date.month - 1] + ":",
              true};
    case 8:
      return {"Estrazioni " + name + " " + day + ": tutti i numeri vincenti"};
    case 9:
      return {capitals(name) + " - Estrazione di " + capitals(weekday(date).substr(0, 1)) +
              weekday(date).substr(1) + " " + display_date(date) + " ore 20:00"};
    case 10:
      // Counted from the page's own day, the day after the draw.
      return {"Pubblicato il " + display_date(date_of_day(day_number(date) + 1)) +
              " alle 08:15\n\nI numeri estratti ieri sera:"};
    default:
      return {};
  }
}
// `random() % 12` gives shapes 0 to 11, and shape 11 falls to the empty default.
constexpr int kLabelShapes = 12;  // the last one is no label at all

// A sentence that names another date, and where it goes.
enum class Place { kTop, kBetween, kSameLine, kBelow };

// Each kind names a date other than the draw's. Kinds 0, 1 and 9 use the draw before; kinds 2, 3,
// 5 and 6 use the next one; kinds 4 and 8 use the page's day; kind 7 uses a day 400 days before
// the previous draw. Kind 4 is a bare date, and kind 6 gives no year.
std::string other_sentence(int kind, const DrawDate& before, const DrawDate& next,
                           const DrawDate& page) {
  switch (kind) {
    case 0:
      return "Montepremi ancora in crescita dopo il concorso del " + long_date(before) + ".";
    case 1:
      return "Ancora nessun vincitore nel concorso di " + weekday(before) + " " +
             display_date(before) + ".";
    case 2:
      return "Si gioca fino alle 19:30 di " + weekday(next) + " " + long_date(next) + ".";
    case 3:
      return "I numeri consigliati per " + weekday(next) + " " + long_date(next);
    case 4:
      return long_date(page);
    case 5:
      return "Prossima estrazione: " + weekday(next) + " " + long_date(next) + ".";
    case 6:
      return "Il jackpot del concorso di " + weekday(next) + " " + std::to_string(next.day) + " " +
             kMonths[next.month - 1] + " sarà di 80 milioni di euro.";
    case 7:
      return "L'ultima vincita di prima categoria risale al " +
             display_date(date_of_day(day_number(before) - 400)) + ".";
    case 8:
      return "Pubblicato il " + display_date(page) + " alle 08:15";
    default:
      return "Dopo il concorso del " + long_date(before) + ", ecco la combinazione vincente:";
  }
}
// Kinds 0 to 9, where 9 is the default sentence, ending in a colon like a label.
constexpr int kSentenceKinds = 10;

struct ComposedPage {
  std::string text;
  Game game;
  std::size_t index;  // of the true draw in the real archive
  std::string archive;
  ArchiveState state;
  // Set at the end of `compose`.
  bool labelled_right_above = false;  // a label stands right above the numbers
  // True for the three states whose archive contains record i-1: up to date, short and ahead.
  bool archive_holds_the_draw_before = false;
};

// Random numbers are drawn in a fixed order: game, index, state, the offset inside `archive_bytes`
// for `kBehind` and `kAhead`, label shape, layout, sentence count, then kind and place for each
// sentence. Changing this order changes every page a seed gives.
ComposedPage compose(std::mt19937& random) {
  ComposedPage page;
  page.game = random() % 2 == 0 ? Game::kLotto : Game::kSuperEnalotto;
  const RealArchive& archive = real(page.game);
  // A true draw of 2012 to the last but a dozen of the history.
  std::size_t first = 0;
  // Dates are in order, so this is the first draw of 2012 or later.
  while (archive.dates[first].year < 2012)
    ++first;
  // The index runs from `first` to size-14. Record i+1 therefore exists, and `kAhead` can add up
  // to 11 later draws without reaching the end.
  page.index = first + random() % (archive.records.size() - 13 - first);
  const std::size_t i = page.index;
  const DrawDate date = archive.dates[i];
  const DrawDate before = archive.dates[i - 1];
  const DrawDate next = archive.dates[i + 1];
  // The day after the draw, taken as the day the page was published.
  const DrawDate page_day = date_of_day(day_number(date) + 1);
  // The value 0 to 5 maps onto the six states in declaration order.
  page.state = static_cast<ArchiveState>(random() % 6);
  page.archive = archive_bytes(archive, i, page.state, random);
  page.archive_holds_the_draw_before = page.state == ArchiveState::kUpToDate ||
                                       page.state == ArchiveState::kShort ||
                                       page.state == ArchiveState::kAhead;

  // One plus the count of earlier draws of the same year. For the third draw of a year, the loop
  // steps over two earlier draws and gives 3.
  int concorso = 1;
  for (std::size_t k = i; k > 0 && archive.dates[k - 1].year == date.year; --k)
    ++concorso;
  const int shape = static_cast<int>(random() % kLabelShapes);
  const Label label = label_of(page.game, shape, date, concorso);
  const std::string numbers = page.game == Game::kLotto
                                  ? lotto_numbers(archive.records[i], random() % 6)
                                  : super_numbers(archive.records[i], random() % 5);

  std::string top;
  std::string between;
  std::string same_line;
  std::string below;
  // One to three decoy sentences, each placed at random.
  const int sentences = 1 + static_cast<int>(random() % 3);
  for (int s = 0; s < sentences; ++s) {
    const std::string sentence =
        other_sentence(static_cast<int>(random() % kSentenceKinds), before, next, page_day);
    switch (static_cast<Place>(random() % 4)) {
      case Place::kTop:
        top += sentence + "\n";
        break;
      case Place::kBetween:
        between += sentence + "\n";
        break;
      case Place::kSameLine:
        // Kept with a leading space, ready to follow the label on its line.
        same_line += " " + sentence;
        break;
      case Place::kBelow:
        below += sentence + "\n";
        break;
    }
  }
  std::string label_line = label.text;
  // With a label, same-line sentences follow it after a full stop. Without one, they become a line
  // of their own at the top, with the leading space removed: " A B" becomes "A B".
  if (!label_line.empty() && !same_line.empty())
    label_line += "." + same_line;
  else if (label_line.empty())
    top += same_line.empty() ? "" : same_line.substr(1) + "\n";
  // The order is top, label, between, numbers, below.
  page.text = top + (label_line.empty() ? "" : label_line + "\n") + between + numbers + below;
  // Only a label with nothing between it and the numbers, and nothing on its own line, counts. A
  // year-less label counts only when the archive is not empty.
  page.labelled_right_above = !label.text.empty() && between.empty() && same_line.empty() &&
                              (!label.year_less || page.state != ArchiveState::kEmpty);
  return page;
}

// Names the game, the true draw's date and the archive state, then prints the page, for failure
// messages.
std::string describe(const ComposedPage& page) {
  return std::string(page.game == Game::kLotto ? "Lotto" : "SuperEnalotto") + " of " +
         display_date(real(page.game).dates[page.index]) + ", archive " +
         kStateNames[static_cast<int>(page.state)] + ":\n" + page.text;
}

// Nothing but the true draw is stated or proposed filled in.
void expect_right_or_absent(const ComposedPage& page, const ResultsReading& reading) {
  // Only draws with a date whose origin is `kStated` or `kToCheck` are checked. Each is rebuilt as
  // an archive record and must equal the true record byte for byte, so a wrong date or any wrong
  // number fails.
  const RealArchive& archive = real(page.game);
  const std::string& truth = archive.records[page.index];
  for (const ProposedDraw& draw : reading.draws) {
    if (!draw.date || (draw.origin != DateOrigin::kStated && draw.origin != DateOrigin::kToCheck))
      continue;
    std::string record = archive_date_text(*draw.date);
    for (const std::string& n : draw.numbers)
      record += n;
    EXPECT_EQ(record, truth) << (draw.origin == DateOrigin::kStated ? "stated" : "proposed")
                             << " wrong: " << draw.note << "\n"
                             << describe(page);
  }
}

// The seed: the test's own, or the one TREVANTO_COMPOSED_SEED gives.
std::uint32_t seed_or(std::uint32_t own) {
  // Read in base 10. Text with no digits gives 0, and values above 32 bits are cut by the cast.
  const char* given = std::getenv("TREVANTO_COMPOSED_SEED");
  return given != nullptr ? static_cast<std::uint32_t>(std::strtoul(given, nullptr, 10)) : own;
}

TEST(ComposedPages, NeverAWrongDrawAndLabelledPagesStoredWithoutAQuestion) {
  std::mt19937 random(seed_or(20261213));
  int labelled = 0;
  int stored = 0;
  std::vector<std::string> asked;
  // 2000 pages per seed. Each reading's draws are checked, and the storing rate is counted only
  // over labelled pages whose archive holds the draw before.
  for (int n = 0; n < 2000; ++n) {
    const ComposedPage page = compose(random);
    const RealArchive& archive = real(page.game);
    const ResultsReading reading = read_results_text(
        page.text, page.game, 11, ArchiveFacts::of_archive(page.archive, archive.record_length));
    expect_right_or_absent(page, reading);
    if (page.labelled_right_above && page.archive_holds_the_draw_before) {
      ++labelled;
      // The boolean adds 1 for a page stored without a question.
      stored += reading.stated_by_the_page;
      if (!reading.stated_by_the_page) {
        // Notes of the pages that asked anyway. Only the first is printed on failure.
        for (const ProposedDraw& draw : reading.draws)
          asked.push_back("(" + draw.note + ") " + describe(page));
      }
    }
    // Stops at the first failure, so one wrong reading does not flood the log.
    if (::testing::Test::HasFailure())
      break;
  }
  std::printf("labelled right above, the draw before stored: %d of %d stored\n", stored, labelled);
  // Needs more than 200 qualifying pages for the ratio to mean anything.
  ASSERT_GT(labelled, 200);
  // `stored / labelled` of at least 9/10 in integers. 180 of 200 gives 1800 ≥ 1800 and passes,
  // while 179 of 200 fails.
  EXPECT_GE(stored * 10, labelled * 9) << stored << " of " << labelled << "; asked first:\n"
                                       << (asked.empty() ? "" : asked.front());
}

// A sample through a real import, plain and with --yes: whatever is stored is the real
// draw of its date.
TEST(ComposedPages, ImportsStoreNothingButRealDraws) {
  // 24 pages, each imported twice in a fresh folder, plain and then with --yes. The exit status is
  // not checked. Every record left in the archive must exist in the real archive, byte for byte,
  // under its date.
  std::mt19937 random(seed_or(7121926));
  for (int n = 0; n < 24; ++n) {
    const ComposedPage page = compose(random);
    const bool lotto = page.game == Game::kLotto;
    const RealArchive& archive = real(page.game);
    for (const bool yes : {false, true}) {
      test::TempFolder folder;
      folder.write(lotto ? "00" : "SE", page.archive);
      folder.write("pagina.txt", page.text);
      std::vector<std::string> args = {"--folder", folder.path().string(),
                                       lotto ? "lotto" : "superenalotto"};
      if (yes)
        args.push_back("--yes");
      args.push_back((folder / "pagina.txt").string());
      const test::CliRun run = test::run_cli_here(args, folder.path());
      const std::string after = folder.read(lotto ? "00" : "SE");
      for (std::size_t at = 0; at + archive.record_length <= after.size();
           at += static_cast<std::size_t>(archive.record_length)) {
        const std::string record =
            after.substr(at, static_cast<std::size_t>(archive.record_length));
        const auto date = parse_archive_date_text(record.substr(0, 9));
        ASSERT_TRUE(date);
        // A stored date the real archive lacks fails the test as surely as a wrong number does.
        const auto real_index = std::find(archive.dates.begin(), archive.dates.end(), *date);
        ASSERT_NE(real_index, archive.dates.end()) << describe(page);
        EXPECT_EQ(record,
                  archive.records[static_cast<std::size_t>(real_index - archive.dates.begin())])
            << (yes ? "--yes" : "plain") << ": " << run.out << run.err << describe(page);
      }
    }
  }
}

}  // namespace
}  // namespace trevanto
