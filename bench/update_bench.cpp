// Update-file import speed.
//
//   update_bench [benchmark flags]         run the benchmarks
//   update_bench --make-fixture DIR DATA   write the full-history fixture into DIR
//
// Daily update: three new draws into archives of 1,000 to 100,000 records; the cost
// must not grow with the archive. Full history: every real draw from 1940 on, newest
// first, into archives holding only the newest draw, against copying and flushing,
// in one process, every file that import leaves (archives, counter, delay files).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "archive/os_file.h"
#include "bench/bench_fixtures.h"
#include "import/closing_message.h"
#include "import/update_import.h"

namespace trevanto::bench {
namespace {

namespace fs = std::filesystem;

// Does nothing on every message, progress and busy call, so an import can run with nothing shown.
class QuietHost : public MessageBoxes, public ProgressDisplay, public BusyPointer {
 public:
  void show_message(const std::string&, const std::string&, MessageIcon) override {}
  void show_current_progress(int) override {}
  void show_total_progress(int) override {}
  void set_busy(bool) override {}
};

void write(const fs::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// Runs one import the way a click would: a fresh WindowState is pointed at folder, QuietHost fills
// every host role except the finish, and acq_Click's ImportReport is returned.
ImportReport import_folder(const fs::path& folder) {
  QuietHost quiet;
  ClosingMessageOnly finish(quiet, quiet);
  ImportHost host{quiet, quiet, quiet, finish};
  WindowState state;
  state.lists.point_at(folder);
  return acq_Click(state, host);
}

// Starts each benchmark from an empty folder, removing whatever an earlier or interrupted run left
// there.
fs::path scratch_folder(const std::string& name) {
  const fs::path folder = fs::temp_directory_path() / ("trevanto-bench-" + name);
  fs::remove_all(folder);
  fs::create_directories(folder);
  return folder;
}

void BM_DailyUpdate(benchmark::State& state) {
  const int records = static_cast<int>(state.range(0));
  const fs::path folder = scratch_folder("daily-" + std::to_string(records));
  write(folder / "00", synthetic_lotto_archive(records));
  write(folder / "day.qze", daily_update(records, 3));
  const auto archive_length = fs::file_size(folder / "00");
  for (auto _ : state) {
    const ImportReport report = import_folder(folder);
    // Stops the benchmark with an error rather than timing an import that failed or did not append
    // the three draws that daily_update wrote.
    if (report.ended_on_error || report.tallies.at(0).inserted != 3) {
      state.SkipWithError("import did not append three draws");
      break;
    }
    // Cutting "00" back to its first length removes the three appended draws, so each iteration
    // appends the same three draws to an archive of the same size. The cut is kept out of the
    // timing.
    state.PauseTiming();
    fs::resize_file(folder / "00", archive_length);
    state.ResumeTiming();
  }
  fs::remove_all(folder);
}
BENCHMARK(BM_DailyUpdate)->Arg(1000)->Arg(30000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// TREVANTO_REAL_DATA_DIR, when set, replaces the real-data folder built in at compile time.
fs::path real_data() {
  const char* data = std::getenv("TREVANTO_REAL_DATA_DIR");
  return data ? fs::path(data) : fs::path(TREVANTO_REAL_DATA);
}

void BM_FullHistoryImport(benchmark::State& state) {
  const fs::path source = scratch_folder("history-source");
  make_full_history_fixture(source, real_data());
  const fs::path folder = scratch_folder("history");
  for (auto _ : state) {
    // Each iteration restores the two one-record archives and the update file, overwriting what
    // the previous import changed, outside the timing.
    state.PauseTiming();
    for (const char* name : {"00", "SE", "history.qze"}) {
      fs::copy_file(source / name, folder / name, fs::copy_options::overwrite_existing);
    }
    state.ResumeTiming();
    const ImportReport report = import_folder(folder);
    if (report.ended_on_error) {
      state.SkipWithError("import failed");
      break;
    }
  }
  fs::remove_all(source);
  fs::remove_all(folder);
}
BENCHMARK(BM_FullHistoryImport)->Unit(benchmark::kMillisecond);

// The yardstick: copying every file the full-history import leaves, each flushed to
// the disk, then their folder once.
void BM_CopyResultingFiles(benchmark::State& state) {
  const fs::path folder = scratch_folder("history-copy");
  make_full_history_fixture(folder, real_data());
  // One untimed import produces the files, which are then read into memory. The timed loop
  // therefore only creates, writes and flushes: the archives, the counter "14" and the delay files
  // "0" to "10".
  import_folder(folder);
  std::vector<std::pair<std::string, std::string>> files;
  for (const std::string name :
       {"00", "SE", "14", "0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}) {
    std::ifstream in(folder / name, std::ios::binary);
    files.emplace_back(name, std::string(std::istreambuf_iterator<char>(in), {}));
  }
  const fs::path copies = scratch_folder("history-copies");
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(copies);
    fs::create_directories(copies);
    state.ResumeTiming();
    for (const auto& [name, bytes] : files) {
      std::error_code error;
      OsFile copy = OsFile::create_new(copies / name, error);
      // The chain stops at the first step that returns a true value, which the code treats as a
      // failure, and that ends the copy loop with an error.
      if (!copy.is_open() || copy.write_all(bytes) || copy.flush_to_disk() || copy.close()) {
        state.SkipWithError("copy failed");
        break;
      }
    }
    flush_folder(copies);
  }
  fs::remove_all(folder);
  fs::remove_all(copies);
}
BENCHMARK(BM_CopyResultingFiles)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace trevanto::bench

int main(int argc, char** argv) {
  // With exactly --make-fixture DIR DATA, the program writes the fixture and exits without running
  // any benchmark. Any other arguments go to the benchmark library.
  if (argc == 4 && std::string(argv[1]) == "--make-fixture") {
    const int rows = trevanto::bench::make_full_history_fixture(argv[2], argv[3]);
    std::cout << rows << " update records\n";
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
