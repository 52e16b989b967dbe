// Real trevanto-cli runs killed at every step of their file writing (and after half a
// write), then one normal run: the folder must end exactly as after one uninterrupted
// import. The kill comes from a preloaded library (tests/support/crash_shim.c).
#include <gtest/gtest.h>

#ifndef _WIN32
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#endif

#include <cstdlib>
#include <fstream>
#include <map>

#include "archive/date_key.h"
#include "archive/record_format.h"
#include "tests/support/case_name.h"
#include "tests/support/draws.h"
#include "tests/support/temp_folder.h"

extern char** environ;

namespace trevanto {
namespace {

namespace fs = std::filesystem;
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

struct RunResult {
  bool killed = false;
  int exit_code = -1;
};

#ifndef _WIN32
RunResult run_cli(const fs::path& folder, const std::vector<std::string>& extra_environment) {
  std::vector<std::string> environment;
  for (char** variable = environ; *variable; ++variable) {
    const std::string text = *variable;
    if (!text.starts_with("TREVANTO_CRASH") && !text.starts_with("LD_PRELOAD") &&
        !text.starts_with("ASAN_OPTIONS"))
      environment.push_back(text);
  }
  // The preloaded library comes before the sanitizer runtime: tell it that is fine.
  environment.push_back("ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=0");
  for (const auto& variable : extra_environment)
    environment.push_back(variable);
  std::vector<char*> envp;
  for (auto& variable : environment)
    envp.push_back(variable.data());
  envp.push_back(nullptr);

  std::string program = TREVANTO_CLI_PATH;
  std::string folder_option = "--folder";
  std::string folder_text = folder.string();
  std::string command = "update";
  char* argv[] = {program.data(), folder_option.data(), folder_text.data(), command.data(),
                  nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t child = 0;
  const int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0)
    throw std::runtime_error("cannot start trevanto-cli");
  int status = 0;
  waitpid(child, &status, 0);
  RunResult result;
  result.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}
#endif

// Real draws: the Lotto and SuperEnalotto records of the shipped history.
struct History {
  std::string lotto = test::read_file(test::real_archive("00"));
  std::string super = test::read_file(test::real_archive("SE"));
  std::size_t lotto_count() const { return lotto.size() / kLottoRecordLength11; }
  std::size_t super_count() const { return super.size() / kSuperEnalottoRecordLength; }
  std::string lotto_record(std::size_t i) const {
    return lotto.substr(i * kLottoRecordLength11, kLottoRecordLength11);
  }
  std::string super_record(std::size_t i) const {
    return super.substr(i * kSuperEnalottoRecordLength, kSuperEnalottoRecordLength);
  }
};

int number_at(const std::string& record, int offset) {
  return (record[offset] - '0') * 10 + (record[offset + 1] - '0');
}

DrawDate date_of(const std::string& record) {
  return *parse_archive_date_text(std::string_view(record).substr(0, kDateTextLength));
}

// One update record carrying the i-th newest-but-`back` draws of both games.
std::string update_record_for(const History& history, std::size_t lotto_index,
                              std::size_t super_index) {
  const std::string lotto = history.lotto_record(lotto_index);
  const std::string super = history.super_record(super_index);
  test::Wheels wheels{};
  for (int w = 0; w < kAllWheels; ++w) {
    for (int k = 0; k < kNumbersPerWheel; ++k)
      wheels[w][k] = number_at(lotto, wheel_offset(w) + k * kNumberTextLength);
  }
  std::array<int, 8> numbers{};
  for (int k = 0; k < kSuperEnalottoNumbers; ++k)
    numbers[k] = number_at(super, kDateTextLength + k * kNumberTextLength);
  return test::update_record(date_of(lotto), wheels, date_of(super), numbers);
}

// A folder missing some draws (counted back from the newest), and update files that
// bring them back.
struct Scenario {
  const char* shows;
  std::vector<std::vector<std::size_t>> files;  // per file: draws back from the newest
};

void prepare(const Scenario& scenario, const fs::path& folder) {
  const History history;
  std::vector<std::size_t> missing;
  for (const auto& file : scenario.files)
    missing.insert(missing.end(), file.begin(), file.end());
  auto keep = [&](std::size_t back) {
    return std::find(missing.begin(), missing.end(), back) == missing.end();
  };
  std::string lotto;
  for (std::size_t i = 0; i < history.lotto_count(); ++i) {
    if (keep(history.lotto_count() - 1 - i))
      lotto += history.lotto_record(i);
  }
  std::string super;
  for (std::size_t i = 0; i < history.super_count(); ++i) {
    if (keep(history.super_count() - 1 - i))
      super += history.super_record(i);
  }
  test::write_file(folder / "00", lotto);
  test::write_file(folder / "SE", super);
  test::write_file(folder / "14",
                   " " + std::to_string(lotto.size() / kLottoRecordLength11) + "\r\n");
  test::write_file(folder / "0", "stale\n");
  for (std::size_t f = 0; f < scenario.files.size(); ++f) {
    std::string bytes;
    for (const std::size_t back : scenario.files[f]) {
      bytes += update_record_for(history, history.lotto_count() - 1 - back,
                                 history.super_count() - 1 - back);
    }
    test::write_file(folder / (std::string(1, static_cast<char>('a' + f)) + ".qze"), bytes);
  }
}

class CrashSafety : public ::testing::TestWithParam<Scenario> {};

TEST_P(CrashSafety, AKilledImportThenOneNormalRunEndsAsOneUninterruptedImport) {
#ifdef _WIN32
  GTEST_SKIP() << "kills real runs through a preloaded library: Linux only";
#else
  test::TempFolder work;
  const fs::path initial = work / "initial";
  fs::create_directory(initial);
  prepare(GetParam(), initial);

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
                      Scenario{"insertion of three older draws", {{40, 25, 10}}},
                      Scenario{"several update files", {{30, 20}, {3, 2}, {1, 0, 20}}}),
    test::CaseName());

}  // namespace
}  // namespace trevanto
