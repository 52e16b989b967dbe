// Real trevanto-cli runs killed at every step of their file writing (and after half a
// write), then one normal run: the folder must end exactly as after one uninterrupted
// import (update files, and a draw put right from a page with --replace). The kill comes from a
// preloaded library (tests/support/crash_shim.c).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>

#include "archive/date_key.h"
#include "archive/record_format.h"
#include "tests/support/case_name.h"
#include "tests/support/cli_process.h"
#include "tests/support/draws.h"
#include "tests/support/temp_folder.h"
#include "tests/support/update_scenario.h"

namespace trevanto {
namespace {

namespace fs = std::filesystem;
using test::RunResult;
using Snapshot = std::map<std::string, std::string>;

Snapshot snapshot(const fs::path& folder) {
  Snapshot files;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    // The lock file stays by design; it holds nothing.
    if (name != "trevanto.lock")
      files[name] = test::read_file(entry.path());
  }
  return files;
}

std::string differences(const Snapshot& got, const Snapshot& want) {
  std::string text;
  for (const auto& [name, bytes] : want) {
    const auto found = got.find(name);
    if (found == got.end())
      text += " missing:" + name;
    else if (found->second != bytes)
      text += " differs:" + name;
  }
  for (const auto& [name, bytes] : got) {
    if (!want.count(name))
      text += " extra:" + name;
  }
  return text;
}

// A run of `command` (after --folder FOLDER) on the folder.
RunResult run_cli(const fs::path& folder, const std::vector<std::string>& command,
                  const std::vector<std::string>& extra_environment) {
  std::vector<std::string> args{"--folder", folder.string()};
  args.insert(args.end(), command.begin(), command.end());
  return test::run_cli(TREVANTO_CLI_PATH, args, extra_environment);
}

// The record of the draws stored from texts notes when each was stored: compared whole
// but for that.
Snapshot without_times(Snapshot files) {
  const auto noted = files.find("trevanto.testi");
  if (noted != files.end()) {
    std::string kept;
    for (std::size_t at = 0; at < noted->second.size();) {
      const std::size_t end = noted->second.find('\n', at);
      const std::string line = noted->second.substr(at, end - at);
      const bool note = std::count(line.begin(), line.end(), ' ') == 2;
      kept += (note                        ? line.substr(0, line.rfind(' '))
               : line.starts_with("fine ") ? "fine"
                                           : line) +
              "\n";
      at = end == std::string::npos ? noted->second.size() : end + 1;
    }
    noted->second = kept;
  }
  return files;
}

// Runs `command` on copies of `initial`, killed at every step of its file writing (and
// after half a write), each followed by one run of the same command: every copy must
// end as after one uninterrupted run.
void expect_crash_safe(const fs::path& work, const fs::path& initial,
                       const std::vector<std::string>& command) {
  auto fresh_copy = [&](const std::string& name) {
    const fs::path copy = work / name;
    fs::remove_all(copy);
    fs::copy(initial, copy);
    return copy;
  };

  const fs::path reference = fresh_copy("reference");
  ASSERT_EQ(run_cli(reference, command, {}).exit_code, 0);
  const Snapshot expected = without_times(snapshot(reference));
  ASSERT_EQ(expected.count("trevanto.journal"), 0u);

  const std::string shim = std::string("LD_PRELOAD=") + TREVANTO_CRASH_SHIM;
  for (const bool torn : {false, true}) {
    const fs::path counted = fresh_copy("counted");
    const fs::path count_file = work / "count";
    run_cli(counted, command,
            {shim, "TREVANTO_CRASH_COUNT_FILE=" + count_file.string(),
             std::string("TREVANTO_CRASH_TORN=") + (torn ? "1" : "0")});
    long steps = 0;
    std::ifstream(count_file) >> steps;
    ASSERT_GT(steps, 10);
    for (long step = 1; step <= steps; ++step) {
      const fs::path folder = fresh_copy("crashed");
      const RunResult crashed = run_cli(folder, command,
                                        {shim, "TREVANTO_CRASH_AT=" + std::to_string(step),
                                         std::string("TREVANTO_CRASH_TORN=") + (torn ? "1" : "0")});
      ASSERT_TRUE(crashed.killed) << "step " << step << (torn ? " (torn)" : "");
      run_cli(folder, command, {});
      EXPECT_EQ(differences(without_times(snapshot(folder)), expected), "")
          << "killed at step " << step << " of " << steps << (torn ? " (half a write)" : "");
    }
  }
}

using Scenario = test::UpdateScenario;

class CrashSafety : public ::testing::TestWithParam<Scenario> {};

TEST_P(CrashSafety, AKilledImportThenOneNormalRunEndsAsOneUninterruptedImport) {
#ifdef _WIN32
  GTEST_SKIP() << "kills real runs through a preloaded library: Linux only";
#else
  test::TempFolder work;
  const fs::path initial = work / "initial";
  fs::create_directory(initial);
  test::prepare_update_scenario(GetParam(), initial);
  expect_crash_safe(work.path(), initial, {"update"});
#endif
}

// A draw stored with a slip, put right from a results page with --replace: killed at
// any step, the same command run again ends as one uninterrupted replacement.
TEST(CrashSafety, AKilledReplacementThenTheSameCommandEndsAsOneUninterruptedReplacement) {
#ifdef _WIN32
  GTEST_SKIP() << "kills real runs through a preloaded library: Linux only";
#else
  test::TempFolder work;
  const fs::path initial = work / "initial";
  fs::create_directory(initial);
  test::prepare_update_scenario({"", {}}, initial);
  std::string lotto = test::read_file(initial / "00");
  const std::size_t at = lotto.size() - kLottoRecordLength11 + kDateTextLength;
  std::swap(lotto[at], lotto[at + 2]);
  std::swap(lotto[at + 1], lotto[at + 3]);
  test::write_file(initial / "00", lotto);
  ASSERT_EQ(run_cli(initial, {"delays"}, {}).exit_code, 0);
  test::write_file(work / "pagina.txt", test::real_lotto_results_text(0));
  expect_crash_safe(work.path(), initial, {"lotto", "--replace", (work / "pagina.txt").string()});
#endif
}

INSTANTIATE_TEST_SUITE_P(
    Imports, CrashSafety,
    ::testing::Values(Scenario{"append of three draws", {{2, 1, 0}}},
                      Scenario{"insertion of three older draws, newest first", {{10, 25, 40}}},
                      Scenario{"several update files", {{30, 20}, {3, 2}, {1, 0, 20}}}),
    test::CaseName());

}  // namespace
}  // namespace trevanto
