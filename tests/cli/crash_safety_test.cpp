// Real trevanto-cli runs killed at every step of their file writing (and after half a
// write), then one normal run: the folder must end exactly as after one uninterrupted
// import. The kill comes from a preloaded library (tests/support/crash_shim.c).
#include <gtest/gtest.h>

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

RunResult run_cli(const fs::path& folder, const std::vector<std::string>& extra_environment) {
  return test::run_cli(TREVANTO_CLI_PATH, {"--folder", folder.string(), "update"},
                       extra_environment);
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

  auto fresh_copy = [&](const std::string& name) {
    const fs::path copy = work / name;
    fs::remove_all(copy);
    fs::copy(initial, copy);
    return copy;
  };

  const fs::path reference = fresh_copy("reference");
  ASSERT_EQ(run_cli(reference, {}).exit_code, 0);
  const Snapshot expected = snapshot(reference);
  ASSERT_EQ(expected.count("trevanto.journal"), 0u);

  const std::string shim = std::string("LD_PRELOAD=") + TREVANTO_CRASH_SHIM;
  for (const bool torn : {false, true}) {
    const fs::path counted = fresh_copy("counted");
    const fs::path count_file = work / "count";
    run_cli(counted, {shim, "TREVANTO_CRASH_COUNT_FILE=" + count_file.string(),
                      std::string("TREVANTO_CRASH_TORN=") + (torn ? "1" : "0")});
    long steps = 0;
    std::ifstream(count_file) >> steps;
    ASSERT_GT(steps, 10);
    for (long step = 1; step <= steps; ++step) {
      const fs::path folder = fresh_copy("crashed");
      const RunResult crashed =
          run_cli(folder, {shim, "TREVANTO_CRASH_AT=" + std::to_string(step),
                           std::string("TREVANTO_CRASH_TORN=") + (torn ? "1" : "0")});
      ASSERT_TRUE(crashed.killed) << "step " << step << (torn ? " (torn)" : "");
      run_cli(folder, {});
      EXPECT_EQ(differences(snapshot(folder), expected), "")
          << "killed at step " << step << " of " << steps << (torn ? " (half a write)" : "");
    }
  }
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
