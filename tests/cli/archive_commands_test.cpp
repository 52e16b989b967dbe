/*
 * Drives the command-line program end to end on temporary folders holding the Lotto archive "00",
 * its counter "14" and the SuperEnalotto archive "SE", then checks exit codes, printed Italian
 * messages and the bytes left on disk. The history command is tested through a fixture whose
 * archive lacks two of eight real records, importing a text and a zip copy of the official
 * history. Some tests first run the lotto command on a page, which records text-derived draws in
 * "trevanto.testi". Tables of bad histories and damaged archives must fail without writing, and
 * check --repair may restore only the repairable ones.
 */
#include "cli/cli.h"

#include <gtest/gtest.h>

#include "archive/archive_error.h"
#include "archive/delay_files.h"
#include "archive/record_format.h"
#include "tests/support/case_name.h"
#include "tests/support/cli_run.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/temp_folder.h"

namespace trevanto {
namespace {

namespace fs = std::filesystem;

using test::CliRun;

// Every call passes the archive folder both as --folder and as the working folder.
CliRun run(const std::vector<std::string>& args, const std::filesystem::path& working) {
  return test::run_cli_here(args, working);
}

// Holds storico.txt and storico.zip, whose draws are exactly the eight records covered_records
// returns.
const fs::path kHistory = fs::path(TREVANTO_TEST_DATA) / "history";

// The real records the history fixture covers: the first three and the last five.
std::vector<std::string> covered_records() {
  const std::string real = test::read_file(test::real_archive("00"));
  // The real archive needs at least eight records, or count - 5 wraps round and the chosen indices
  // repeat or run past the end.
  const std::size_t count = real.size() / kLottoRecordLength11;
  std::vector<std::string> records;
  // Indices 0 to 2 are the first three draws and count-5 to count-1 the last five, giving eight
  // records in date order.
  for (std::size_t i : {std::size_t{0}, std::size_t{1}, std::size_t{2}, count - 5, count - 4,
                        count - 3, count - 2, count - 1})
    records.push_back(real.substr(i * kLottoRecordLength11, kLottoRecordLength11));
  return records;
}

std::string joined(const std::vector<std::string>& records) {
  std::string bytes;
  for (const auto& record : records)
    bytes += record;
  return bytes;
}

class OfficialHistory : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    records = covered_records();
    // A gap in 1939 and one in 2026.
    auto stored = records;
    // Index 6 is erased before index 1 so that 6 still names the intended record; erasing 1 first
    // would shift it to index 5.
    stored.erase(stored.begin() + 6);
    stored.erase(stored.begin() + 1);
    folder.write("00", joined(stored));
    // The counter starts at 6 and grows by one for each inserted draw, so filling both gaps must
    // leave 8.
    folder.write("14", " 6\r\n");
  }
  CliRun import(const std::string& file) {
    return run({"--folder", folder.path().string(), "history", file}, folder.path());
  }

  test::TempFolder folder;
  std::vector<std::string> records;
};

TEST_P(OfficialHistory, FillsEveryGapAndGrowsTheCounter) {
  // The parameter is the text or the zip copy; both must give the same result.
  const CliRun result = import((kHistory / GetParam()).string());
  EXPECT_EQ(result.status, kExitDone) << result.err;
  // Two inserted are the erased records; the other six are found identical.
  EXPECT_EQ(result.out, "00: 2 inserite, 6 già presenti\n");
  EXPECT_EQ(folder.read("00"), joined(records));
  EXPECT_EQ(folder.read("14"), " 8\r\n");
  EXPECT_TRUE(folder.exists("10"));  // the NAZIONALE delay file
}

INSTANTIATE_TEST_SUITE_P(TextAndZip, OfficialHistory,
                         ::testing::Values("storico.txt", "storico.zip"));

TEST_F(OfficialHistory, ADrawStoredWithOtherNumbersIsListedAndNeverOverwritten) {
  std::string stored = folder.read("00");
  // Toggling between '1' and '2' always changes the byte: a '1' becomes '2', any other digit
  // becomes '1'.
  stored[9] = stored[9] == '1' ? '2' : '1';  // BARI's first number of the first draw
  folder.write("00", stored);
  const CliRun result = import((kHistory / "storico.txt").string());
  EXPECT_EQ(result.status, kExitFailed);
  // The conflict is reported with the draw's date and wheel, and the command fails even though the
  // gaps were filled.
  EXPECT_NE(result.err.find("07/01/1939 BARI: archivio"), std::string::npos) << result.err;
  // The gaps are filled all the same; the differing draw stays as it was.
  EXPECT_EQ(folder.read("00").substr(0, kLottoRecordLength11),
            stored.substr(0, kLottoRecordLength11));
  // The full eight-record length shows that both gaps were inserted despite the failure.
  EXPECT_EQ(folder.read("00").size(), records.size() * kLottoRecordLength11);
}

// A Lotto record as a page writes it, under a label.
std::string lotto_page(const std::string& label, const std::string& record) {
  // One name per wheel index w, in record order; the loop relies on kAllWheels being at most these
  // eleven entries.
  static const char* const kNames[] = {"Bari",   "Cagliari", "Firenze",  "Genova",
                                       "Milano", "Napoli",   "Palermo",  "Roma",
                                       "Torino", "Venezia",  "Nazionale"};
  std::string text = label + "\n";
  for (int w = 0; w < kAllWheels; ++w) {
    text += kNames[w];
    for (int k = 0; k < kNumbersPerWheel; ++k)
      text += " " + std::to_string(std::stoi(record.substr(number_offset(w * 5 + k), 2)));
    text += "\n";
  }
  return text;
}

// The draw of 20 August 2026 with two numbers of BARI swapped: what a page with a
// slip would give.
std::string with_a_slip(std::string record) {
  // Bytes 9-10 and 11-12 are BARI's first two numbers; swapping them keeps the same numbers in
  // another order.
  std::swap(record[9], record[11]);
  std::swap(record[10], record[12]);
  return record;
}

// The lotto command stores the slipped draw from a page and records that it came from a text; the
// history import then replaces it without --replace.
TEST_F(OfficialHistory, ADrawFromATextThatTheHistoryContradictsIsPutRight) {
  folder.write("pagina.txt", lotto_page("Estrazione del Lotto di giovedì 20 agosto 2026",
                                        with_a_slip(records[6])));
  const CliRun text =
      run({"--folder", folder.path().string(), "lotto", "pagina.txt"}, folder.path());
  ASSERT_EQ(text.status, kExitDone) << text.out << text.err;
  // Later checks assume the slipped record is what the archive holds, so the test stops here if it
  // is not.
  ASSERT_NE(folder.read("00").find(with_a_slip(records[6])), std::string::npos);
  EXPECT_TRUE(folder.exists("trevanto.testi"));

  const CliRun result = import((kHistory / "storico.txt").string());
  EXPECT_EQ(result.status, kExitDone) << result.err;
  // Only the 1939 gap is inserted, since the page already filled the 2026 one. The correction
  // lists the archive's swapped numbers, then the history's.
  EXPECT_EQ(result.out,
            "00: 1 inserite, 6 già presenti\n"
            "sostituita con lo storico ufficiale l'estrazione del 20/08/2026, presa da un "
            "testo copiato:\n20/08/2026 BARI: archivio " +
                records[6].substr(11, 2) + " " + records[6].substr(9, 2) + " " +
                records[6].substr(13, 2) + " " + records[6].substr(15, 2) + " " +
                records[6].substr(17, 2) + ", storico " + records[6].substr(9, 2) + " " +
                records[6].substr(11, 2) + " " + records[6].substr(13, 2) + " " +
                records[6].substr(15, 2) + " " + records[6].substr(17, 2) + "\n");
  EXPECT_EQ(folder.read("00"), joined(records));
  // One draw from the text, one from the history; the correction moves nothing.
  EXPECT_EQ(folder.read("14"), " 8\r\n");
}

// A record of the text draws damaged since (one byte altered) says nothing of where the
// draw came from: the history only lists it.
TEST_F(OfficialHistory, ADamagedRecordOfTheTextDrawsPutsNothingRight) {
  folder.write("pagina.txt", lotto_page("Estrazione del Lotto di giovedì 20 agosto 2026",
                                        with_a_slip(records[6])));
  ASSERT_EQ(run({"--folder", folder.path().string(), "lotto", "pagina.txt"}, folder.path()).status,
            kExitDone);
  std::string altered = folder.read("trevanto.testi");
  // Flipping the lowest bit of the first byte of the second line damages the stored entry without
  // changing the file's length.
  altered[altered.find('\n') + 1] ^= 1;
  folder.write("trevanto.testi", altered);
  EXPECT_EQ(import((kHistory / "storico.txt").string()).status, kExitFailed);
  // With the text's entry unreadable, the slipped draw stays in the archive.
  EXPECT_NE(folder.read("00").find(with_a_slip(records[6])), std::string::npos);
}

TEST_F(OfficialHistory, AnyOtherDrawIsReplacedOnlyOnTheUsersWord) {
  std::string stored = folder.read("00");
  stored[9] = stored[9] == '1' ? '2' : '1';  // BARI's first number of the first draw
  folder.write("00", stored);
  const CliRun listed = import((kHistory / "storico.txt").string());
  EXPECT_EQ(listed.status, kExitFailed);
  // Without --replace the differing draw is only listed, with a hint to repeat the command.
  EXPECT_NE(listed.err.find("ripetere il comando con --replace"), std::string::npos) << listed.err;

  const CliRun replaced = run({"--folder", folder.path().string(), "history", "--replace",
                               (kHistory / "storico.txt").string()},
                              folder.path());
  EXPECT_EQ(replaced.status, kExitDone) << replaced.err;
  EXPECT_NE(replaced.out.find("sostituita con lo storico ufficiale (--replace) l'estrazione del "
                              "07/01/1939"),
            std::string::npos)
      << replaced.out;
  EXPECT_EQ(folder.read("00"), joined(records));
  // Eight: the two gaps were inserted, and the replacement itself adds nothing.
  EXPECT_EQ(folder.read("14"), " 8\r\n");
}

TEST_F(OfficialHistory, AWrongDrawIsReplacedFromATextOnlyWithReplace) {
  // 20 August 2026 stored with a slip: the page's right numbers conflict.
  auto stored = records;
  // The archive holds the slipped 2026 draw and lacks the 1939 record at index 1, seven records in
  // all.
  stored[6] = with_a_slip(records[6]);
  stored.erase(stored.begin() + 1);
  folder.write("00", joined(stored));
  folder.write("pagina.txt",
               lotto_page("Estrazione del Lotto di giovedì 20 agosto 2026", records[6]));
  const std::vector<std::string> args = {"--folder", folder.path().string(), "lotto", "pagina.txt"};
  const CliRun refused = run(args, folder.path());
  EXPECT_EQ(refused.status, kExitFailed);
  EXPECT_NE(refused.err.find("L'estrazione del 20/08/2026 è già nell'archivio \"00\" con numeri "
                             "diversi."),
            std::string::npos)
      << refused.err;
  // The conflict must not be reported as damage.
  EXPECT_EQ(refused.err.find("danneggiati"), std::string::npos) << refused.err;
  EXPECT_NE(refused.err.find("ripetere il comando con --replace"), std::string::npos);
  EXPECT_EQ(folder.read("00"), joined(stored));

  std::vector<std::string> with_replace = args;
  // Inserting at index 3 puts --replace after "lotto" and before "pagina.txt".
  with_replace.insert(with_replace.begin() + 3, "--replace");
  const CliRun replaced = run(with_replace, folder.path());
  EXPECT_EQ(replaced.status, kExitDone) << replaced.err;
  EXPECT_NE(replaced.out.find("Sostituita con i numeri del testo (--replace)."), std::string::npos)
      << replaced.out;
  EXPECT_NE(replaced.out.find("Estrazione del 20/08/2026 sostituita con i numeri del testo."),
            std::string::npos)
      << replaced.out;
  auto right = records;
  right.erase(right.begin() + 1);
  EXPECT_EQ(folder.read("00"), joined(right));
  // The counter stays at 6: replacing a draw inserts none, and the 1939 gap is still open.
  EXPECT_EQ(folder.read("14"), " 6\r\n");
  EXPECT_TRUE(folder.exists("10"));  // the delay files follow the archive
}

// An earlier rebuild of the delay files failed and left its mark; this import fails
// too: the mark stays, or the delay files would never be rebuilt.
TEST_F(OfficialHistory, AFailedImportKeepsTheMarkOfStaleDelayFiles) {
  // FileSizeLimit may be unavailable on this platform, so the test is skipped rather than failed.
  if (!test::FileSizeLimit::supported())
    GTEST_SKIP() << test::FileSizeLimit::kWhyUnsupported;
  mark_delay_files_stale(folder.path());
  const std::string before = folder.read("00");
  CliRun result;
  {
    // The limit is scoped to this block so that the reads and checks below run without it.
    test::FileSizeLimit limit(before.size());
    result = import((kHistory / "storico.txt").string());
  }
  EXPECT_EQ(result.status, kExitFailed);
  // The failed import leaves the archive byte for byte as it was, and the stale mark stays for a
  // later rebuild.
  EXPECT_EQ(folder.read("00"), before);
  EXPECT_TRUE(folder.exists(kStaleDelaysFileName));
}

// One damaged history: damage turns the fixture text into the bad input, and expected must appear
// in the error output.
struct BadHistory {
  const char* shows;
  std::string (*damage)(std::string);
  const char* expected;  // in the message
};

class BadHistories : public ::testing::TestWithParam<BadHistory> {};

TEST_P(BadHistories, AreRefusedNamingTheLineWithNothingWritten) {
  test::TempFolder folder;
  // Only the first real record is stored, with a counter of 1, so any write would be seen.
  const std::string stored = joined(covered_records()).substr(0, kLottoRecordLength11);
  folder.write("00", stored);
  folder.write("14", " 1\r\n");
  // The file is saved without an extension, so the damaged-zip case is told apart by its bytes,
  // not its name.
  folder.write("storico", GetParam().damage(test::read_file(kHistory / "storico.txt")));
  const CliRun result =
      run({"--folder", folder.path().string(), "history", "storico"}, folder.path());
  EXPECT_EQ(result.status, kExitFailed);
  EXPECT_NE(result.err.find(GetParam().expected), std::string::npos) << result.err;
  EXPECT_EQ(folder.read("00"), stored);
  EXPECT_EQ(folder.read("14"), " 1\r\n");
}

std::string replace_first(std::string text, const std::string& from, const std::string& to) {
  // The pattern must occur in the text; if find gives npos, replace throws std::out_of_range and
  // that case errors.
  return text.replace(text.find(from), from.size(), to);
}

INSTANTIATE_TEST_SUITE_P(
    History, BadHistories,
    ::testing::Values(
        BadHistory{"a number above 90",
                   [](std::string t) { return replace_first(t, "\t69\r\n", "\t91\r\n"); },
                   "Riga 1 "},
        BadHistory{"an unknown wheel",
                   [](std::string t) { return replace_first(t, "\tFI\t", "\tXX\t"); }, "Riga 2 "},
        BadHistory{"an impossible date",
                   [](std::string t) { return replace_first(t, "1939/01/07", "1939/02/30"); },
                   "Riga 1 "},
        BadHistory{"a date out of order",
                   [](std::string t) { return t + "1940/01/01\tBA\t1\t2\t3\t4\t5\r\n"; },
                   "data fuori ordine"},
        BadHistory{
            "a number twice in a wheel",
            [](std::string t) { return replace_first(t, "\t49\t69", "\t49\t49"); },
            "non valida (numero ripetuto nella stessa ruota): \"1939/01/07 BA 58 22 47 49 49\""},
        BadHistory{"four numbers",
                   [](std::string t) { return replace_first(t, "\t49\t69", "\t49"); }, "Riga 1 "},
        BadHistory{"no draws", [](std::string) { return std::string(); },
                   "non contiene estrazioni del Lotto"},
        BadHistory{"a damaged zip",
                   [](std::string) {
                     std::string zip = test::read_file(kHistory / "storico.zip");
                     // The byte always changes because the mask is nonzero.
                     zip[zip.size() / 2] ^= 0x55;
                     return zip;
                   },
                   "non è uno zip leggibile"}),
    test::CaseName());

// ---- check and check --repair ---------------------------------------------------

std::string super_record(const char* date, const char* numbers) {
  // A record is a nine-byte date such as "02GEN2024" followed by sixteen digits, 25 bytes in all.
  return std::string(date) + numbers;
}

struct DamagedArchive {
  const char* shows;
  const char* name;  // "00" or "SE"
  // Builds the file from the sound records; repairable says whether check --repair must restore
  // them exactly.
  std::string (*damage)(const std::vector<std::string>& records);
  const char* problem;  // expected in the check's output
  bool repairable;
};

std::vector<std::string> se_records() {
  // Three records on 2, 4 and 5 January 2024. Each holds eight two-digit numbers, none repeated
  // within a record.
  return {super_record("02GEN2024", "0102030405060708"),
          super_record("04GEN2024", "1112131415161718"),
          super_record("05GEN2024", "2122232425262728")};
}

class Check : public ::testing::TestWithParam<DamagedArchive> {};

TEST_P(Check, FindsTheDamageAndRepairsOnlyWhatCanBeRepaired) {
  const DamagedArchive& c = GetParam();
  test::TempFolder folder;
  const std::vector<std::string> sound =
      std::string(c.name) == "SE" ? se_records() : covered_records();
  const std::string damaged = c.damage(sound);
  folder.write(c.name, damaged);
  const CliRun checked = run({"--folder", folder.path().string(), "check"}, folder.path());
  EXPECT_EQ(checked.status, kExitFailed);
  EXPECT_NE(checked.out.find(c.problem), std::string::npos) << checked.out;
  EXPECT_EQ(folder.read(c.name), damaged);  // a check writes nothing

  const CliRun repaired =
      run({"--folder", folder.path().string(), "check", "--repair"}, folder.path());
  if (c.repairable) {
    EXPECT_EQ(folder.read(c.name), joined(sound));
    EXPECT_NE(repaired.out.find("riparato"), std::string::npos) << repaired.out;
    // The archive as it was, kept beside it.
    bool copy_kept = false;
    for (const auto& entry : fs::directory_iterator(folder.path())) {
      // rfind with position 0 is a starts-with test for "<name>.copia-".
      if (entry.path().filename().string().rfind(std::string(c.name) + ".copia-", 0) == 0)
        copy_kept = test::read_file(entry.path()) == damaged;
    }
    EXPECT_TRUE(copy_kept);
  } else {
    EXPECT_EQ(repaired.status, kExitFailed);
    EXPECT_EQ(folder.read(c.name), damaged);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Archives, Check,
    ::testing::Values(
        DamagedArchive{
            "a torn last record", "00",
            [](const std::vector<std::string>& r) { return joined(r) + r.back().substr(0, 50); },
            "50 byte in più alla fine", true},
        DamagedArchive{"two records swapped", "00",
                       [](const std::vector<std::string>& r) {
                         auto s = r;
                         // Index 3 is the last of the first three draws and 4 the first of the
                         // last five, so the later date now comes first.
                         std::swap(s[3], s[4]);
                         return joined(s);
                       },
                       "fuori ordine di data", true},
        DamagedArchive{"a record stored twice", "00",
                       [](const std::vector<std::string>& r) { return joined(r) + r.back(); },
                       "ripete byte per byte", true},
        DamagedArchive{"a number above 90", "SE",
                       [](const std::vector<std::string>& r) {
                         auto s = r;
                         // Bytes 9-10 are the first number after the nine-byte date; record 2 is
                         // dated 04/01/2024.
                         s[1].replace(9, 2, "95");
                         return joined(s);
                       },
                       "record 2 (04/01/2024) sestina: numero non valido (95)", false},
        DamagedArchive{"the JOLLY among the six", "SE",
                       [](const std::vector<std::string>& r) {
                         auto s = r;
                         // Offset 21 is the seventh number, 9 + 6 * 2. Setting it to 23 repeats
                         // one of this record's six numbers, 21 to 26.
                         s[2].replace(21, 2, "23");
                         return joined(s);
                       },
                       "il JOLLY 23 è tra i sei numeri", false},
        DamagedArchive{"one date with two different draws", "SE",
                       [](const std::vector<std::string>& r) {
                         auto s = r;
                         // A second record dated 05GEN2024 with other numbers.
                         s.push_back(super_record("05GEN2024", "3132333435363738"));
                         return joined(s);
                       },
                       "data già presente con numeri diversi", false}),
    test::CaseName());

// The real SE archive is sound, and "00" lacks only record 1, the draw of 14/01/1939.
TEST(CheckSound, TheRealHistoryIsSoundAndTheOfficialOneListsWhatIsMissing) {
  test::TempFolder folder;
  folder.write("SE", test::read_file(test::real_archive("SE")));
  auto records = covered_records();
  records.erase(records.begin() + 1);
  folder.write("00", joined(records));
  const CliRun repaired =
      run({"--folder", folder.path().string(), "check", "--repair"}, folder.path());
  EXPECT_EQ(repaired.status, kExitDone) << repaired.out;  // the delay files were rebuilt
  EXPECT_EQ(repaired.out.find("riparato"), std::string::npos);

  // --storico compares the archive with the official history and fails, listing each missing draw.
  const CliRun compared = run({"--folder", folder.path().string(), "check", "--storico",
                               (kHistory / "storico.zip").string()},
                              folder.path());
  EXPECT_EQ(compared.status, kExitFailed);
  EXPECT_NE(compared.out.find("00: manca l'estrazione del 14/01/1939"), std::string::npos)
      << compared.out;
}

}  // namespace
}  // namespace trevanto
