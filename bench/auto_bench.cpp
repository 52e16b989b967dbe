// What an unattended run costs when the server answers 304 (the history did not
// change), against what starting the program at all costs (`trevanto-cli --version`):
// the CPU time of the real trevanto-cli process, and the bytes it reads (Linux's
// /proc/PID/io "rchar", every read and recv it makes), on the real archives with the
// official history saved by a first run.
//
//   auto_bench [benchmark flags]
//   TREVANTO_BENCH_CLI=PROGRAM auto_bench   the same for another trevanto-cli
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/http_test_server.h"

extern char** environ;

namespace trevanto::bench {
namespace {

namespace fs = std::filesystem;

struct ChildCost {
  double cpu_seconds = 0;
  double bytes_read = 0;
  int status = -1;
};

std::string read_whole(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// "rchar: N" of a process that has ended but is not reaped yet.
double bytes_read_by(pid_t pid) {
  std::ifstream io("/proc/" + std::to_string(pid) + "/io");
  std::string name;
  double value = 0;
  while (io >> name >> value) {
    if (name == "rchar:")
      return value;
  }
  return 0;
}

// Runs trevanto-cli with `args`, its output thrown away, and measures it.
ChildCost run_program(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  // Another build's trevanto-cli may be measured the same way, to compare.
  const char* other = std::getenv("TREVANTO_BENCH_CLI");
  std::string program = other != nullptr ? other : TREVANTO_CLI_PROGRAM;
  argv.push_back(program.data());
  std::vector<std::string> copies = args;
  for (std::string& arg : copies)
    argv.push_back(arg.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
  ChildCost cost;
  pid_t pid = 0;
  if (posix_spawn(&pid, program.c_str(), &files, nullptr, argv.data(), environ) != 0) {
    posix_spawn_file_actions_destroy(&files);
    return cost;
  }
  posix_spawn_file_actions_destroy(&files);
  siginfo_t ended{};
  waitid(P_PID, static_cast<id_t>(pid), &ended, WEXITED | WNOWAIT);
  cost.bytes_read = bytes_read_by(pid);
  rusage usage{};
  wait4(pid, &cost.status, 0, &usage);
  cost.cpu_seconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                     static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  return cost;
}

// A folder with the real archives, the user's folders for the saved history and the
// runs' state, and a server that answers 304 once the history is saved.
class Setting {
 public:
  Setting() {
    root_ = fs::temp_directory_path() / "trevanto-bench-auto";
    fs::remove_all(root_);
    fs::create_directories(root_ / "archivi");
    const fs::path real = TREVANTO_REAL_DATA;
    fs::copy_file(real / "00", root_ / "archivi" / "00");
    fs::copy_file(real / "SE", root_ / "archivi" / "SE");
    setenv("XDG_CACHE_HOME", (root_ / "cache").c_str(), 1);
    setenv("XDG_STATE_HOME", (root_ / "state").c_str(), 1);
    setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent", 1);
    test::TestResponse history;
    history.headers = {{"ETag", "\"storico-1\""}};
    history.body =
        test::stored_zip("storico.txt", test::official_history_of(read_whole(real / "00")));
    server_.route("/storico.zip", history);
    // The first run saves the history and the state; every later one is answered 304.
    run_program(auto_args());
  }
  ~Setting() { fs::remove_all(root_); }
  Setting(const Setting&) = delete;
  Setting& operator=(const Setting&) = delete;

  std::vector<std::string> auto_args() const {
    return {"--folder", (root_ / "archivi").string(), "auto", "--url", server_.url("/storico.zip")};
  }

 private:
  fs::path root_;
  test::HttpTestServer server_;
};

void measure(benchmark::State& state, const std::vector<std::string>& args) {
  double bytes = 0;
  for (auto _ : state) {
    const ChildCost cost = run_program(args);
    if (cost.status != 0) {
      state.SkipWithError("trevanto-cli did not end with 0");
      return;
    }
    state.SetIterationTime(cost.cpu_seconds);
    bytes += cost.bytes_read;
  }
  state.counters["bytes_read"] =
      benchmark::Counter(bytes / static_cast<double>(state.iterations()));
}

void BM_Version(benchmark::State& state) {
  measure(state, {"--version"});
}

void BM_AutoAnswered304(benchmark::State& state) {
  static Setting setting;
  measure(state, setting.auto_args());
}

BENCHMARK(BM_Version)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);
BENCHMARK(BM_AutoAnswered304)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);

}  // namespace
}  // namespace trevanto::bench

BENCHMARK_MAIN();
