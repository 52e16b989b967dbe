/*
 * Tests the clipboard imports that read Lotto and SuperEnalotto results text into archive files in
 * a temporary folder. The fixture gives "00" and "SE" two draws each and sets the counter "14" to
 * 7. From one seed, the helpers build both the text a results page would show and the stored
 * record of the same draw, so whole files can be compared byte for byte. Each helper import points
 * the window state at the folder, puts text on a fake clipboard and calls acqtel_Click or
 * CLIPSUPER_Click with a fake host that records messages and progress values. A fake confirmation
 * dialog answers the tolerant reading and stored-draw conflicts, and can check or change the
 * folder while it is "open".
 */
#include "import/clipboard_import.h"

#include "acquire/results_text.h"
#include "import/draw_confirmation.h"
#include "import/draw_conflict.h"

#include <gtest/gtest.h>

#include <functional>

#include "archive/archive_error.h"

#include "archive/record_format.h"
#include "tests/support/draws.h"
#include "tests/support/fake_host.h"
#include "tests/support/temp_folder.h"

namespace trevanto {
namespace {

using test::ShownMessage;
using test::TempFolder;

// Returns whatever a test put in content, so each test sets the clipboard text just before calling
// the import.
class FakeClipboard : public Clipboard {
 public:
  std::string text() override { return content; }
  std::string content;
};

// Wheel names in the order lotto_text writes its eleven lines, with Nazionale last; index w names
// the w-th row of test::sample_wheels.
const char* const kWheelNamesTitle[] = {"Bari",   "Cagliari", "Firenze",  "Genova",
                                        "Milano", "Napoli",   "Palermo",  "Roma",
                                        "Torino", "Venezia",  "Nazionale"};

// Builds one Lotto draw as page text. The heading gives the date as day/month/year with no zero
// padding, so 9 February 2024 becomes "9/2/2024". Then each wheel gets a line with its name and
// five numbers separated by spaces. Given the same seed, lotto() yields the archive record of this
// draw, which is how the tests predict file contents.
std::string lotto_text(const DrawDate& date, int seed) {
  std::string text = "Estrazione del Lotto del " + std::to_string(date.day) + "/" +
                     std::to_string(date.month) + "/" + std::to_string(date.year) + "\n";
  const auto wheels = test::sample_wheels(seed);
  for (int w = 0; w < 11; ++w) {
    text += kWheelNamesTitle[w];
    for (int k = 0; k < 5; ++k)
      text += " " + std::to_string(wheels[w][k]);
    text += "\n";
  }
  return text;
}

// Builds SuperEnalotto page text: a heading with the date joined by dashes, the six main numbers
// on one line, then the Jolly from n[6] and the Superstar from n[7], each on its own line.
std::string super_text(const DrawDate& date, int seed) {
  const auto n = test::sample_super_enalotto(seed);
  std::string text = "Concorso del " + std::to_string(date.day) + "-" + std::to_string(date.month) +
                     "-" + std::to_string(date.year) + "\n";
  for (int k = 0; k < 6; ++k)
    text += std::to_string(n[k]) + (k < 5 ? " - " : "\n");
  return text + "Jolly " + std::to_string(n[6]) + "\nSuperstar " + std::to_string(n[7]) + "\n";
}

// Record forms of the same draws as stored in "00" (eleven wheels) and "SE", used to state what an
// import must leave in the files.
std::string lotto(const DrawDate& date, int seed) {
  return test::lotto_record(date, test::sample_wheels(seed), 11);
}
std::string super(const DrawDate& date, int seed) {
  return test::super_enalotto_record(date, test::sample_super_enalotto(seed));
}

// Expected text of the closing information message, with lines joined by CRLF; summary(3, 2, 1)
// reads three draws analysed, two inserted, one already present.
std::string summary(int analysed, int inserted, int present) {
  return "Elaborazione avvenuta correttamente.\r\n\r\nEstrazioni analizzate: " +
         std::to_string(analysed) + "\r\nEstrazioni inserite: " + std::to_string(inserted) +
         "\r\nEstrazioni già presenti: " + std::to_string(present);
}

const ShownMessage kDataMessage{kDataMessageText, "TREVANTO", MessageIcon::kExclamation};

class ClipboardImport : public ::testing::Test {
 protected:
  void SetUp() override {
    // Both archives start with 6 and 9 February 2024 (seeds 1 and 2), so a text for 9 February
    // with seed 2 is already present, and any other seed for that date conflicts.
    folder.write("00", lotto({6, 2, 2024}, 1) + lotto({9, 2, 2024}, 2));
    folder.write("SE", super({6, 2, 2024}, 1) + super({9, 2, 2024}, 2));
    // The counter reads as 7; each Lotto draw the import adds raises it by one.
    folder.write("14", " 7\r\n");
  }
  // Points both the lists and the archive folder at the temporary folder; lotto_import and
  // super_import call it before every run.
  void point_lists() {
    state.lists.point_at(folder.path());
    state.archive_folder = folder.path();
  }
  ClipboardImportReport lotto_import(const std::string& text) {
    point_lists();
    clipboard.content = text;
    return acqtel_Click(state, host.host, clipboard);
  }
  ClipboardImportReport super_import(const std::string& text) {
    point_lists();
    clipboard.content = text;
    return CLIPSUPER_Click(state, host.host, clipboard);
  }
  const std::vector<ShownMessage>& messages() { return host.fake.messages; }

  TempFolder folder;
  WindowState state;
  FakeClipboard clipboard;
  test::FakeImportHost host;
};

// The texts come in the order 9, 10, 8 February. The stored 9 February draw counts as present, the
// other two go into date order around it, and the counter goes from 7 to 9 for the two added.
TEST_F(ClipboardImport, LottoStoresNewDrawsInDateOrderAndCountsTheRest) {
  lotto_import(lotto_text({9, 2, 2024}, 2) + lotto_text({10, 2, 2024}, 3) +
               lotto_text({8, 2, 2024}, 4));
  EXPECT_EQ(folder.read("00"), lotto({6, 2, 2024}, 1) + lotto({8, 2, 2024}, 4) +
                                   lotto({9, 2, 2024}, 2) + lotto({10, 2, 2024}, 3));
  EXPECT_EQ(folder.read("14"), " 9\r\n");
  EXPECT_EQ(messages(),
            (std::vector<ShownMessage>{{summary(3, 2, 1), "TREVANTO", MessageIcon::kInformation}}));
  EXPECT_EQ(host.fake.total.back(), 0);
  EXPECT_EQ(host.fake.total.size(), 4u);  // one value per draw, then the reset
}

TEST_F(ClipboardImport, LottoDrawAlreadyStoredChangesNothing) {
  lotto_import(lotto_text({9, 2, 2024}, 2));
  EXPECT_EQ(folder.read("00"), lotto({6, 2, 2024}, 1) + lotto({9, 2, 2024}, 2));
  EXPECT_EQ(folder.read("14"), " 7\r\n");
  EXPECT_EQ(messages().at(0).text, summary(1, 0, 1));
}

TEST_F(ClipboardImport, ADateStoredWithOtherNumbersIsSaidAndNothingChanges) {
  // A new draw first, then a stored date with other numbers: neither is stored.
  const std::string before =
      lotto({6, 2, 2024}, 1) + lotto({8, 2, 2024}, 4) + lotto({9, 2, 2024}, 2);
  folder.write("00", before);
  const ClipboardImportReport report =
      lotto_import(lotto_text({10, 2, 2024}, 3) + lotto_text({9, 2, 2024}, 9));
  EXPECT_TRUE(report.ended_on_error);
  EXPECT_TRUE(report.conflict);
  EXPECT_EQ(folder.read("00"), before);
  EXPECT_EQ(folder.read("14"), " 7\r\n");
  // No damage to speak of: the conflict alone is said.
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_EQ(messages()[0].text,
            "L'estrazione del 09/02/2024 è già nell'archivio \"00\" con numeri diversi.\r\n"
            "Numeri della fonte: 64 81 08 25 42 | 77 04 21 38 55 | 90 17 34 51 68 | 13 30 47 64 81 "
            "| 26 43 60 77 04 | 39 56 73 90 17 | 52 69 86 13 30 | 65 82 09 26 43 | 78 05 22 39 56 "
            "| 01 18 35 52 69 | 14 31 48 65 82\r\n"
            "Numeri dell'archivio: 15 32 49 66 83 | 28 45 62 79 06 | 41 58 75 02 19 | 54 71 88 15 "
            "32 | 67 84 11 28 45 | 80 07 24 41 58 | 03 20 37 54 71 | 16 33 50 67 84 | 29 46 63 80 "
            "07 | 42 59 76 03 20 | 55 72 89 16 33\r\n"
            "Non è stato cambiato nulla: controllare quale sia giusta.");
}

// Checks same_draw, whose third argument marks a SuperEnalotto record. For that game, two records
// match when their first six numbers are equal in any order and the two after them are equal in
// place. The cases exchange the last two, reorder the six, and alter a single value; only the
// reordering matches.
TEST(SameDraw, SuperEnalottoSixAsASetTheRestExactly) {
  struct Case {
    const char* fresh;
    bool same;
  };
  const std::string stored =
      "02GEN2024"
      "0512334760887109";
  for (const Case& c : {Case{"02GEN2024"
                             "8805604733120971",
                             false},  // Jolly/SuperStar swapped
                        Case{"02GEN2024"
                             "8860473312057109",
                             true},  // drawing order
                        Case{"02GEN2024"
                             "0512334760887110",
                             false},
                        Case{"02GEN2024"
                             "0512334760897109",
                             false}}) {
    // The fresh string is printed on failure, so the output names the failing case.
    EXPECT_EQ(same_draw(stored, c.fresh, true), c.same) << c.fresh;
  }
  // A Lotto wheel's five count in their order.
  EXPECT_FALSE(same_draw("02GEN20240102030405", "02GEN20240201030405", false));
}

// With "00" removed and only the ten-wheel "10" present, the draw goes into "10" in ten-wheel
// form.
TEST_F(ClipboardImport, LottoIntoTheTenWheelArchive) {
  std::filesystem::remove(folder / "00");
  folder.write("10", test::lotto_record({9, 2, 2024}, test::sample_wheels(1), 10));
  lotto_import(lotto_text({10, 2, 2024}, 3));
  EXPECT_EQ(folder.read("10"), test::lotto_record({9, 2, 2024}, test::sample_wheels(1), 10) +
                                   test::lotto_record({10, 2, 2024}, test::sample_wheels(3), 10));
}

// A SuperEnalotto draw leaves "14" at 7, so the counter follows Lotto additions only. The bar gets
// two full values and then the reset to 0.
TEST_F(ClipboardImport, SuperEnalottoStoresTheDrawAndFillsTheBar) {
  super_import(super_text({10, 2, 2024}, 3));
  EXPECT_EQ(folder.read("SE"),
            super({6, 2, 2024}, 1) + super({9, 2, 2024}, 2) + super({10, 2, 2024}, 3));
  EXPECT_EQ(folder.read("14"), " 7\r\n");
  EXPECT_EQ(messages().at(0).text, summary(1, 1, 0));
  EXPECT_EQ(host.fake.total, (std::vector<int>{100, 100, 0}));
}

// Three texts with no whole draw: empty, words only, and a valid Lotto text placed after
// kLargestResultsText + 1 spaces, so the total exceeds that limit. Each must produce only the data
// message.
TEST_F(ClipboardImport, TextsWithoutACompleteDrawGetTheDataMessage) {
  for (const std::string& text :
       {std::string(), std::string("nessuna estrazione qui"),
        std::string(kLargestResultsText + 1, ' ') + lotto_text({10, 2, 2024}, 3)}) {
    // Cleared each round, so the checks see only this text's messages and bar values.
    host.fake.messages.clear();
    host.fake.total.clear();
    const auto report = lotto_import(text);
    EXPECT_TRUE(report.data_message);
    EXPECT_EQ(messages(), std::vector<ShownMessage>{kDataMessage});
    // An empty clipboard does not even touch the bar.
    EXPECT_EQ(host.fake.total, text.empty() ? std::vector<int>{} : std::vector<int>{0});
  }
  // None of the three texts changed "00".
  EXPECT_EQ(folder.read("00"), lotto({6, 2, 2024}, 1) + lotto({9, 2, 2024}, 2));
  // Three numbers do not make a SuperEnalotto draw, so that import ends with the same data
  // message.
  super_import("SuperEnalotto: 5 12 33");
  EXPECT_EQ(messages().back(), kDataMessage);
}

// With "00" gone and no "10", there is no Lotto archive. Two messages follow: the archive trouble
// one, then one titled for the error detection. The import creates no "10" in its place, and the
// bar ends at 0.
TEST_F(ClipboardImport, AMissingArchiveStopsWithTheArchiveMessagesNotASummary) {
  std::filesystem::remove(folder / "00");
  const auto report = lotto_import(lotto_text({10, 2, 2024}, 3));
  EXPECT_TRUE(report.ended_on_error);
  ASSERT_EQ(messages().size(), 2u);
  EXPECT_EQ(messages()[0], test::archive_trouble_message());
  EXPECT_EQ(messages()[1].title, "TREVANTO - RILEVAZIONE ERRORE");
  EXPECT_FALSE(folder.exists("10"));
  EXPECT_EQ(host.fake.total.back(), 0);
}

TEST_F(ClipboardImport, DrawsBeforeADamagedRecordStayStored) {
  // The newest date is sound, an older one is not: a newer draw is stored, the older
  // one whose place the search looks for across the damaged date stops the run.
  std::string damaged = super({6, 2, 2024}, 1) + super({8, 2, 2024}, 2) + super({9, 2, 2024}, 3) +
                        super({13, 2, 2024}, 4) + super({16, 2, 2024}, 5);
  // SuperEnalotto records are 25 bytes, so 3 * 25 = 75 is where the fourth record (13 February)
  // starts, and + 2 skips its two day digits. Its three month letters become "XXX".
  damaged.replace(3 * 25 + 2, 3, "XXX");
  folder.write("SE", damaged);
  const auto report = super_import(super_text({17, 2, 2024}, 6) + super_text({10, 2, 2024}, 7));
  EXPECT_TRUE(report.ended_on_error);
  // Only the 17 February record is added after the damaged bytes, which stay exactly as written.
  EXPECT_EQ(folder.read("SE"), damaged + super({17, 2, 2024}, 6));
  EXPECT_EQ(messages().at(0), test::archive_trouble_message());
  EXPECT_EQ(messages().size(), 2u);
}

// Answers the confirmation as a user would: all proposed draws, a typed date where the
// text gave none; or a cancel.
class FakeConfirmation : public DrawConfirmation {
 public:
  // Records the proposed draws and, when a folder is watched, whether that folder is free at this
  // moment. It then runs before_answer, so a test can change the folder while the dialog is open.
  // A cancel returns no list; otherwise every proposed draw comes back confirmed, dated from typed
  // where the text gave no date.
  std::optional<std::vector<TextDraw>> confirm(ImportKind, int,
                                               const std::vector<ProposedDraw>& draws) override {
    shown = draws;
    if (!watched_folder.empty())
      folder_free_when_asked = test::folder_is_free(watched_folder);
    if (before_answer)
      before_answer();
    if (cancel)
      return std::nullopt;
    std::vector<TextDraw> confirmed;
    for (const auto& draw : draws) {
      confirmed.push_back(TextDraw{draw.date.value_or(typed), draw.numbers, 100});
    }
    return confirmed;
  }
  // Keeps each conflict text shown and answers with replace; it also samples whether the folder is
  // free while the question is asked.
  bool replace_stored_draw(const std::string& conflict) override {
    conflicts.push_back(conflict);
    if (!watched_folder.empty())
      folder_free_when_asked = test::folder_is_free(watched_folder);
    return replace;
  }
  std::vector<ProposedDraw> shown;
  std::vector<std::string> conflicts;
  bool replace = false;
  DrawDate typed{10, 2, 2024};
  bool cancel = false;
  // When set, each question records whether test::folder_is_free holds for this path.
  std::filesystem::path watched_folder;
  bool folder_free_when_asked = false;
  std::function<void()> before_answer;  // what happens while the user looks
};

TEST_F(ClipboardImport, WhatOnlyTheTolerantReadingFindsIsStoredOnceConfirmed) {
  FakeConfirmation confirmation;
  host.host.confirmation = &confirmation;
  // SuperStar written after a full stop: the strict reading finds nothing.
  const std::string text = "Concorso di oggi: 5 – 12 – 33 – 47 – 60 – 88. Jolly: 9. Superstar: 71.";
  const auto report = super_import(text);
  EXPECT_FALSE(report.data_message);
  ASSERT_EQ(confirmation.shown.size(), 1u);
  // "di oggi" with no date of the page: the next draw day after the archive's newest,
  // only a guess.
  EXPECT_EQ(confirmation.shown[0].date, (DrawDate{10, 2, 2024}));
  EXPECT_EQ(confirmation.shown[0].origin, DateOrigin::kGuess);
  // The guessed date is what gets stored: a 25-byte "10FEB2024" record after the fixture's two
  // draws.
  EXPECT_EQ(folder.read("SE"),
            super({6, 2, 2024}, 1) + super({9, 2, 2024}, 2) + "10FEB20240512334760880971");
  EXPECT_EQ(messages().at(0).text, summary(1, 1, 0));

  confirmation.cancel = true;
  host.fake.messages.clear();
  // Dropping the last three characters removes "71." and the appended "72." makes a different draw
  // from the one just stored. That leaves only the cancel to keep it out: "SE" still holds three
  // 25-byte records.
  const auto cancelled = super_import(text.substr(0, text.size() - 3) + "72.");
  EXPECT_TRUE(cancelled.cancelled);
  EXPECT_TRUE(messages().empty());
  // The bar is reset even when the user cancels.
  EXPECT_EQ(host.fake.total.back(), 0);
  EXPECT_EQ(folder.read("SE").size(), 3u * 25);

  // Nothing for the tolerant reading either: the data message, and nothing is asked.
  confirmation.shown.clear();
  // This text gives nothing to either reading, so confirm is never called.
  super_import("nessuna estrazione");
  EXPECT_TRUE(confirmation.shown.empty());
  EXPECT_EQ(messages().back(), kDataMessage);
}

TEST_F(ClipboardImport, NoLockWhileTheUserConfirmsAndTheFolderIsReadAgainAfter) {
  FakeConfirmation confirmation;
  confirmation.watched_folder = folder.path();
  host.host.confirmation = &confirmation;
  // While the dialog is open, another import stores the same draw with the Jolly and
  // SuperStar the other way round: the confirmed draw is then a conflict, nothing more.
  confirmation.before_answer = [&] {
    folder.write("SE", folder.read("SE") + "10FEB20240512334760887109");
  };
  const std::string text = "Concorso di oggi: 5 – 12 – 33 – 47 – 60 – 88. Jolly: 9. Superstar: 71.";
  const std::string before = folder.read("SE");
  const auto report = super_import(text);
  // True only if the import held no lock on the folder while confirm ran.
  EXPECT_TRUE(confirmation.folder_free_when_asked);
  EXPECT_TRUE(report.ended_on_error);
  // "SE" ends with just the record written during the dialog. Since replace is false, the
  // confirmed draw is refused as a conflict and not added.
  EXPECT_EQ(folder.read("SE"), before + "10FEB20240512334760887109");
  ASSERT_FALSE(messages().empty());
  EXPECT_TRUE(messages().back().text.starts_with(
      "L'estrazione del 10/02/2024 è già nell'archivio \"SE\" con numeri diversi."))
      << messages().back().text;
}

TEST_F(ClipboardImport, ADrawStoredWithOtherNumbersIsReplacedOnlyOnTheUsersWord) {
  const std::string before =
      lotto({6, 2, 2024}, 1) + lotto({8, 2, 2024}, 4) + lotto({9, 2, 2024}, 2);
  folder.write("00", before);
  FakeConfirmation confirmation;
  confirmation.watched_folder = folder.path();
  host.host.confirmation = &confirmation;
  // First run, with replace still false: one conflict text is asked, the folder is free at that
  // moment, and "00" is left unchanged.
  const auto refused = lotto_import(lotto_text({9, 2, 2024}, 9));
  EXPECT_TRUE(refused.conflict);
  ASSERT_EQ(confirmation.conflicts.size(), 1u);
  EXPECT_TRUE(confirmation.conflicts[0].starts_with(
      "L'estrazione del 09/02/2024 è già nell'archivio \"00\" con numeri diversi.\r\nNumeri "
      "della fonte: "))
      << confirmation.conflicts[0];
  EXPECT_TRUE(confirmation.folder_free_when_asked);
  EXPECT_EQ(folder.read("00"), before);

  confirmation.replace = true;
  host.fake.messages.clear();
  // Second run, answering yes: 9 February is replaced and 10 February is added. The summary counts
  // two analysed, one inserted and none present, followed by a line about the replacement.
  const auto replaced = lotto_import(lotto_text({9, 2, 2024}, 9) + lotto_text({10, 2, 2024}, 3));
  EXPECT_FALSE(replaced.ended_on_error);
  EXPECT_EQ(folder.read("00"), lotto({6, 2, 2024}, 1) + lotto({8, 2, 2024}, 4) +
                                   lotto({9, 2, 2024}, 9) + lotto({10, 2, 2024}, 3));
  // The counter grows by the draw added, not by the one replaced.
  EXPECT_EQ(folder.read("14"), " 8\r\n");
  EXPECT_EQ(
      messages().at(0).text,
      summary(2, 1, 0) + "\r\n\r\nEstrazione del 09/02/2024 sostituita con i numeri del testo.");
  // Both are noted as coming from a text.
  EXPECT_NE(folder.read("trevanto.testi").find(lotto({9, 2, 2024}, 9)), std::string::npos);
  EXPECT_NE(folder.read("trevanto.testi").find(lotto({10, 2, 2024}, 3)), std::string::npos);
}

TEST_F(ClipboardImport, LooksAtTheFolderAfreshWhenItStarts) {
  // The lists were pointed when the folder held only the ten-wheel archive; "00" came
  // later and is where the draw must go.
  const std::string eleven = folder.read("00");
  std::filesystem::remove(folder / "00");
  folder.write("10", test::lotto_record({6, 2, 2024}, test::sample_wheels(1), 10));
  // The lists are pointed while only "10" exists, and "00" is written afterwards.
  point_lists();
  folder.write("00", eleven);
  clipboard.content = lotto_text({10, 2, 2024}, 3);
  // Calls acqtel_Click directly rather than lotto_import, which would point the lists again after
  // "00" already exists.
  EXPECT_FALSE(acqtel_Click(state, host.host, clipboard).ended_on_error);
  EXPECT_EQ(folder.read("00"), eleven + lotto({10, 2, 2024}, 3));
  // "10" keeps its bytes once "00" is there to take the draw.
  EXPECT_EQ(folder.read("10"), test::lotto_record({6, 2, 2024}, test::sample_wheels(1), 10));
}

}  // namespace
}  // namespace trevanto
