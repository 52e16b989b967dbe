/*
 * Runs trevanto-cli in process through test helpers and checks what each command writes to the
 * archive folder, standard output and standard error, and its exit status. The CliUpdate fixture
 * makes a folder whose name holds a comma and a space, with one Lotto record ("00") and one
 * SuperEnalotto record ("SE") for 2 January 2024. Each test feeds update files, results texts,
 * standard input or settings, then compares bytes and messages. Results go to standard output;
 * warnings and failures go to standard error with the "trevanto-cli: " prefix. Statuses are
 * compared with the kExit constants, never with bare numbers.
 */
#include "cli/cli.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "archive/archive_error.h"
#include "platform/settings_files.h"
#include "tests/support/cli_run.h"
#include "tests/support/draws.h"
#include "tests/support/temp_folder.h"

namespace trevanto {
namespace {

using test::CliRun;

// Wraps test::run_cli_here so that each test gives only the arguments, the working folder and,
// when it matters, the text that stands as standard input; the empty default means the command
// reads nothing from it.
CliRun run(const std::vector<std::string>& args, const std::filesystem::path& working,
           const std::string& input = {}) {
  return test::run_cli_here(args, working, input);
}

class CliUpdate : public ::testing::Test {
 protected:
  void SetUp() override {
    // The comma and the space in the name make the folder a case that must reach the archive code
    // intact, from arguments and from the "config" file alike.
    archives = std::filesystem::path(working.path()) / "Lotto, archivi";
    std::filesystem::create_directory(archives);
    // Both archives start with the 2/1/2024 draw, so an update for that date counts as "già
    // presenti" and one for 4/1/2024 as "inserite".
    test::write_file(archives / "00", lotto({2, 1, 2024}));
    test::write_file(archives / "SE", super({2, 1, 2024}));
  }
  static std::string lotto(const DrawDate& date) {
    return test::lotto_record(date, test::sample_wheels(1), 11);
  }
  static std::string super(const DrawDate& date) {
    return test::super_enalotto_record(date, test::sample_super_enalotto(1));
  }
  static std::string update(const DrawDate& date) {
    // One update record carries both a Lotto and a SuperEnalotto draw for the date, so a single
    // .qze file adds to both "00" and "SE".
    return test::update_record(date, test::sample_wheels(1), date, test::sample_super_enalotto(1));
  }

  test::TempFolder working;
  std::filesystem::path archives;
};

TEST_F(CliUpdate, ReportsMessagesThenOneLinePerArchive) {
  // a.qze holds the draw already stored and a new one, giving the "1 inserite, 1 già presenti"
  // lines; z.qze is too short, so it is reported on standard error while the run still ends with
  // kExitDone.
  test::write_file(archives / "a.qze", update({2, 1, 2024}) + update({4, 1, 2024}));
  test::write_file(archives / "z.qze", "short");
  const CliRun result = run({"--folder", archives.string(), "update"}, working.path());
  EXPECT_EQ(result.status, kExitDone);
  // Results on standard output, warnings on standard error, no window titles.
  EXPECT_EQ(result.out,
            "Elaborazione avvenuta correttamente.\n"
            "00: 1 inserite, 1 già presenti\n"
            "SE: 1 inserite, 1 già presenti\n");
  EXPECT_EQ(result.err, "trevanto-cli: Formato file (z.qze) non conforme.\n");
  EXPECT_EQ(test::read_file(archives / "00"), lotto({2, 1, 2024}) + lotto({4, 1, 2024}));
  // The command line never deletes update files nor writes settings.
  EXPECT_TRUE(std::filesystem::exists(archives / "a.qze"));
  // A "cau" file in the working folder would mean settings were written, so its absence is the
  // check.
  EXPECT_FALSE(std::filesystem::exists(working / "cau"));
}

TEST_F(CliUpdate, TakesTheArchiveFolderFromConfigEvenWithACommaInIt) {
  // No --folder is given below, so the folder can only come from this "config" file; the new SE
  // record proves it was read despite the comma.
  write_settings_file(working / "config", format_config({}, archives.string()));
  test::write_file(archives / "a.qze", update({4, 1, 2024}));
  const CliRun result = run({"update"}, working.path());
  EXPECT_EQ(result.status, kExitDone);
  EXPECT_EQ(test::read_file(archives / "SE"), super({2, 1, 2024}) + super({4, 1, 2024}));
}

TEST_F(CliUpdate, ExitsWithOneWhenTheImportEndsOnAnError) {
  // A damaged SE archive makes the import end on an error. The message must name the archive and
  // must not carry the window-only "IMPOSSIBILE AVVIARE" text.
  test::write_file(archives / "SE", "damaged");
  test::write_file(archives / "a.qze", update({4, 1, 2024}));
  // The "--folder=value" spelling is accepted as well as the two-argument form.
  const CliRun result = run({"--folder=" + archives.string(), "update"}, working.path());
  EXPECT_EQ(result.status, kExitFailed);
  EXPECT_EQ(result.err.rfind("trevanto-cli: Archivio \"", 0), 0u) << result.err;
  EXPECT_EQ(result.err.find("IMPOSSIBILE AVVIARE"), std::string::npos) << result.err;

  const CliRun missing =
      run({"--folder", (working / "nowhere").string(), "update"}, working.path());
  EXPECT_EQ(missing.status, kExitFailed);
}

TEST_F(CliUpdate, ReadsResultsTextsFromAFileOrStandardInput) {
  const std::string lotto_text =
      "Estrazione del Lotto di giovedì 4 gennaio 2024\n"
      "BARI 8 25 42 59 75\nCAGLIARI 21 38 55 72 89\nFIRENZE 34 51 68 85 12\n"
      "GENOVA 47 64 81 8 25\nMILANO 60 77 4 21 38\nNAPOLI 73 90 17 34 51\n"
      "PALERMO 86 13 30 47 64\nROMA 9 26 43 60 77\nTORINO 22 39 56 73 90\n"
      "VENEZIA 35 52 69 86 13\nNAZIONALE 48 65 82 9 26";
  test::write_file(working / "lotto.txt", lotto_text);
  const CliRun lotto = run({"--folder", archives.string(), "lotto", "lotto.txt"}, working.path());
  EXPECT_EQ(lotto.status, kExitDone) << lotto.out;
  EXPECT_EQ(lotto.out,
            "Elaborazione avvenuta correttamente.\n\nEstrazioni analizzate: 1\n"
            "Estrazioni inserite: 1\nEstrazioni già presenti: 0\n");
  // One draw was added to the one already stored, so the file holds two records of 119 bytes each.
  EXPECT_EQ(std::filesystem::file_size(archives / "00"), 2u * 119);

  // With no file argument the results text is taken from standard input.
  const CliRun super =
      run({"--folder", archives.string(), "superenalotto"}, working.path(),
          "Concorso del 4/1/2024: 3 - 14 - 22 - 41 - 66 - 80\nJolly 7\nSuperStar 50");
  EXPECT_EQ(super.status, kExitDone) << super.out;
  // An SE archive with one record is 25 bytes long (see the size check further down), so what
  // follows the first 25 bytes is the record just added.
  EXPECT_EQ(test::read_file(archives / "SE").substr(25), "04GEN20240314224166800750");

  // "-" names standard input explicitly; a text with no draw in it fails with the in-memory data
  // warning.
  const CliRun nothing =
      run({"--folder", archives.string(), "superenalotto", "-"}, working.path(), "nessun numero");
  EXPECT_EQ(nothing.status, kExitFailed);
  EXPECT_EQ(nothing.err.rfind("trevanto-cli: ATTENZIONE, i dati presenti in memoria", 0), 0u);

  const CliRun missing =
      run({"--folder", archives.string(), "lotto", "nessuno.txt"}, working.path());
  EXPECT_EQ(missing.status, kExitFailed);
}

// A stream that never ends, like /dev/zero.
class EndlessZeros : public std::streambuf {
 protected:
  // Each refill points the get area at the same zero-filled block and returns 0, the first byte,
  // so the stream never reports end of file. The test below ends only if the reader stops on its
  // own after a bounded amount.
  int_type underflow() override {
    setg(block_, block_, block_ + sizeof block_);
    return 0;
  }

 private:
  char block_[4096] = {};
};

TEST_F(CliUpdate, StandardInputIsReadNoFurtherThanTheLargestText) {
  EndlessZeros zeros;
  std::istream endless(&zeros);
  std::ostringstream out, err;
  EXPECT_EQ(
      run_cli({"--folder", archives.string(), "lotto"}, working.path(), endless, out, err, false),
      kExitFailed);
  EXPECT_EQ(err.str().rfind("trevanto-cli: ATTENZIONE, i dati presenti in memoria", 0), 0u);
}

TEST_F(CliUpdate, FilesThatCannotBeReadAreNamedWithAnItalianReason) {
  // A directory where a text file is expected yields the "è una cartella, non un file" reason.
  std::filesystem::create_directory(working / "pagina.txt");
  const CliRun folder_as_text =
      run({"--folder", archives.string(), "lotto", "pagina.txt"}, working.path());
  EXPECT_EQ(folder_as_text.status, kExitFailed);
  EXPECT_EQ(folder_as_text.err, "trevanto-cli: Impossibile leggere il file \"" +
                                    path_text(working / "pagina.txt") +
                                    "\": è una cartella, non un file\n");

  const CliRun nowhere =
      run({"--folder", (working / "nowhere").string(), "update"}, working.path());
  EXPECT_EQ(nowhere.err, "trevanto-cli: Impossibile leggere la cartella \"" +
                             path_text(working / "nowhere") + "\": file o cartella inesistente\n");
}

TEST(Cli, FoldersAndFilesNamedWithAccentsOrOtherAlphabets) {
  // Names travel as UTF-8 from the command line to the file system on every platform.
  for (const std::string folder_name : {"Estrazioni più", "Архив Лото", "抽選"}) {
    test::TempFolder working;
    const auto archives = working.path() / path_from_text(folder_name);
    std::filesystem::create_directory(archives);
    test::write_file(archives / "00", test::lotto_record({2, 1, 2024}, test::sample_wheels(1), 11));
    test::write_file(archives / path_from_text("ultimè.qze"),
                     test::update_record({4, 1, 2024}, test::sample_wheels(2), {},
                                         test::sample_super_enalotto(2)));
    const CliRun result = run({"--folder", folder_name, "update"}, working.path());
    EXPECT_EQ(result.status, kExitDone) << folder_name << ": " << result.out;
    EXPECT_EQ(std::filesystem::file_size(archives / "00"), 2u * 119) << folder_name;

    // A folder from "config" too, and a message that names it as it is written.
    test::write_file(working / "config", "\r\n" + folder_name + "\r\n");
    std::filesystem::remove(archives / "00");
    const CliRun missing = run({"delays"}, working.path());
    EXPECT_NE(missing.err.find(folder_name), std::string::npos) << missing.err;
  }
}

TEST_F(CliUpdate, RebuildsTheDelayFilesAfterStoringLottoDrawsAndOnRequest) {
  test::write_file(archives / "a.qze", update({4, 1, 2024}));
  ASSERT_EQ(run({"--folder", archives.string(), "update"}, working.path()).status, kExitDone);
  // Storing a Lotto draw rebuilds the delay files; file "0" holds 90 newline-ended lines.
  const std::string bari = test::read_file(archives / "0");
  EXPECT_EQ(std::count(bari.begin(), bari.end(), '\n'), 90);
  std::filesystem::remove(archives / "0");

  const CliRun delays = run({"--folder", archives.string(), "delays"}, working.path());
  EXPECT_EQ(delays.status, kExitDone);
  // "delays" rebuilds files 0 to 10, and the rebuilt "0" is byte for byte the one the update
  // wrote.
  EXPECT_EQ(delays.out, "ritardi aggiornati: 0 1 2 3 4 5 6 7 8 9 10\n");
  EXPECT_EQ(test::read_file(archives / "0"), bari);

  test::write_file(archives / "00", "damaged");
  EXPECT_EQ(run({"--folder", archives.string(), "delays"}, working.path()).status, kExitFailed);
}

TEST_F(CliUpdate, ToleratedDrawsAreStoredOnlyWithYes) {
  // The text has en dashes and no date, so the draw is recognised only tolerantly and is shown for
  // confirmation. Without --yes nothing is stored and the status is kExitFailed.
  const std::string text = "I numeri di oggi: 3 – 14 – 22 – 41 – 66 – 80. Jolly: 7. Superstar: 50.";
  const std::string stored = test::read_file(archives / "SE");
  const CliRun shown = run({"--folder", archives.string(), "superenalotto"}, working.path(), text);
  EXPECT_EQ(shown.status, kExitFailed);
  EXPECT_EQ(shown.out,
            "[Estrazioni riconosciute] Il testo contiene 1 estrazione da confermare:\n"
            "  1) data: (mancante); ipotesi, da dare con --date se giusta: giovedì "
            "04/01/2024 (la prossima estrazione dopo l'ultima in archivio)  03 14 22 41 66 "
            "80  Jolly 07  SuperStar 50\n"
            "Nessuna estrazione inserita: per inserirle ripetere il comando con --yes.\n");
  EXPECT_EQ(test::read_file(archives / "SE"), stored);

  // A date from the calendar alone is never stored without --date.
  const CliRun no_date =
      run({"--folder", archives.string(), "superenalotto", "--yes"}, working.path(), text);
  EXPECT_EQ(no_date.status, kExitFailed);
  EXPECT_EQ(test::read_file(archives / "SE"), stored);

  // Options may stand before the command; with both --yes and --date the draw is stored.
  const CliRun yes =
      run({"--folder", archives.string(), "--yes", "--date", "4/1/2024", "superenalotto"},
          working.path(), text);
  EXPECT_EQ(yes.status, kExitDone) << yes.out;
  EXPECT_EQ(test::read_file(archives / "SE"), stored + "04GEN20240314224166800750");
}

TEST_F(CliUpdate, OneDateIsNeverGivenToTwoDraws) {
  // Two undated draws with a single --date are refused as a whole, so SE keeps its one 25-byte
  // record.
  const std::string two_undated =
      "Combinazione: 10, 20, 30, 40, 50, 60 Jolly 7 SuperStar 8\n\n"
      "Altra combinazione: 11, 21, 31, 41, 51, 61 Jolly 9 SuperStar 3\n";
  const CliRun refused =
      run({"--folder", archives.string(), "superenalotto", "--yes", "--date", "4/1/2024"},
          working.path(), two_undated);
  EXPECT_EQ(refused.status, kExitFailed);
  EXPECT_NE(refused.out.find("--date vale per una sola estrazione"), std::string::npos)
      << refused.out;
  EXPECT_EQ(std::filesystem::file_size(archives / "SE"), 25u);
}

TEST(Cli, UsageErrorsExitWithTwoAndHelpExplains) {
  test::TempFolder working;
  // Each list is a usage error: no command, an unknown or Italian command name, extra arguments,
  // an option missing its value, an unknown option, an impossible date and a date too early. Each
  // gives kExitUsageError and points to --help.
  for (const auto& args : std::vector<std::vector<std::string>>{{},
                                                                {"aggiorna"},
                                                                {"update", "extra"},
                                                                {"--folder"},
                                                                {"--verbose", "update"},
                                                                {"lotto", "a.txt", "b.txt"},
                                                                {"update", "-"},
                                                                {"update", "--yes"},
                                                                {"lotto", "--date", "31/02/2024"},
                                                                {"lotto", "--date"},
                                                                {"lotto", "--date", "6/1/1939"}}) {
    const CliRun result = run(args, working.path());
    EXPECT_EQ(result.status, kExitUsageError);
    EXPECT_NE(result.err.find("--help"), std::string::npos);
  }
  const CliRun help = run({"--help"}, working.path());
  EXPECT_EQ(help.status, kExitDone);
  // The synopsis names every option.
  const std::string synopsis = help.out.substr(0, help.out.find("\n\n"));
  for (const char* option : {"--folder", "--yes", "--date", "--help", "--version", "update",
                             "lotto", "superenalotto", "delays", "--senza-superenalotto", "--all"})
    EXPECT_NE(synopsis.find(option), std::string::npos) << option;
  const CliRun version = run({"--version"}, working.path());
  EXPECT_EQ(version.status, kExitDone);
  // The version line joins a fixed product name with the TREVANTO_VERSION value the build defines.
  EXPECT_EQ(version.out,
            std::string("trevanto-cli (TREVANTO ESTRAZIONI 32) ") + TREVANTO_VERSION + "\n");
}

}  // namespace
}  // namespace trevanto
