#include "cli/cli.h"

#include <gtest/gtest.h>

#include <sstream>

#include "platform/settings_files.h"
#include "tests/support/draws.h"
#include "tests/support/temp_folder.h"

namespace trevanto {
namespace {

struct CliRun {
  int status;
  std::string out;
  std::string err;
};

CliRun run(const std::vector<std::string>& args, const std::filesystem::path& working_folder) {
  std::ostringstream out, err;
  const int status = run_cli(args, working_folder, out, err, false);
  return {status, out.str(), err.str()};
}

class CliUpdate : public ::testing::Test {
 protected:
  void SetUp() override {
    archives = std::filesystem::path(working.path()) / "Lotto, archivi";
    std::filesystem::create_directory(archives);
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
    return test::update_record(date, test::sample_wheels(1), date, test::sample_super_enalotto(1));
  }

  test::TempFolder working;
  std::filesystem::path archives;
};

TEST_F(CliUpdate, ReportsMessagesThenOneLinePerArchive) {
  test::write_file(archives / "a.qze", update({2, 1, 2024}) + update({4, 1, 2024}));
  test::write_file(archives / "z.qze", "short");
  const CliRun result = run({"--folder", archives.string(), "update"}, working.path());
  EXPECT_EQ(result.status, kExitDone);
  EXPECT_EQ(result.out,
            "[TREVANTO] Formato file (z.qze) non conforme.\n"
            "[TREVANTO] Elaborazione avvenuta correttamente.\n"
            "00: 1 inserite, 1 già presenti\n"
            "SE: 1 inserite, 1 già presenti\n");
  EXPECT_EQ(test::read_file(archives / "00"), lotto({2, 1, 2024}) + lotto({4, 1, 2024}));
  // The command line never deletes update files nor writes settings.
  EXPECT_TRUE(std::filesystem::exists(archives / "a.qze"));
  EXPECT_FALSE(std::filesystem::exists(working / "cau"));
}

TEST_F(CliUpdate, TakesTheArchiveFolderFromConfigEvenWithACommaInIt) {
  write_settings_file(working / "config", format_config({}, archives.string()));
  test::write_file(archives / "a.qze", update({4, 1, 2024}));
  const CliRun result = run({"update"}, working.path());
  EXPECT_EQ(result.status, kExitDone);
  EXPECT_EQ(test::read_file(archives / "SE"), super({2, 1, 2024}) + super({4, 1, 2024}));
}

TEST_F(CliUpdate, ExitsWithOneWhenTheImportEndsOnAnError) {
  test::write_file(archives / "SE", "damaged");
  test::write_file(archives / "a.qze", update({4, 1, 2024}));
  const CliRun result = run({"--folder=" + archives.string(), "update"}, working.path());
  EXPECT_EQ(result.status, kExitFailed);
  EXPECT_EQ(result.out.rfind(
                "[IMPOSSIBILE AVVIARE IL PROGRAMMA] Attenzione, files archivio danneggiati o "
                "assenti nella directory di avvio del programma\n[TREVANTO - RILEVAZIONE ERRORE] ",
                0),
            0u)
      << result.out;

  const CliRun missing =
      run({"--folder", (working / "nowhere").string(), "update"}, working.path());
  EXPECT_EQ(missing.status, kExitFailed);
}

TEST(Cli, UsageErrorsExitWithTwoAndHelpExplains) {
  test::TempFolder working;
  for (const auto& args : std::vector<std::vector<std::string>>{
           {}, {"aggiorna"}, {"update", "extra"}, {"--folder"}, {"--verbose", "update"}}) {
    const CliRun result = run(args, working.path());
    EXPECT_EQ(result.status, kExitUsageError);
    EXPECT_NE(result.err.find("--help"), std::string::npos);
  }
  const CliRun help = run({"--help"}, working.path());
  EXPECT_EQ(help.status, kExitDone);
  EXPECT_NE(help.out.find("update"), std::string::npos);
}

}  // namespace
}  // namespace trevanto
