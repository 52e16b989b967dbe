// Update-file import speed.
//
//   update_bench [benchmark flags]         run the benchmarks
//   update_bench --make-fixture DIR DATA   write the full-history fixture into DIR
//
// Daily update: three new draws into archives of 1,000 and 100,000 records; the
// cost must not grow with the archive. Full history: every real draw from 1940 on,
// newest first, into archives holding only the newest draw, against copying the
// two resulting archives once.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "bench/bench_fixtures.h"
#include "import/closing_message.h"
#include "import/update_import.h"

namespace trevanto::bench {
namespace {

namespace fs = std::filesystem;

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

ImportReport import_folder(const fs::path& folder) {
  QuietHost quiet;
  ClosingMessageOnly finish(quiet, quiet);
  ImportHost host{quiet, quiet, quiet, finish};
  WindowState state;
  state.lists.point_at(folder);
  return acq_Click(state, host);
}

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
    if (report.ended_on_error || report.tallies.at(0).inserted != 3) {
      state.SkipWithError("import did not append three draws");
      break;
    }
    state.PauseTiming();
    fs::resize_file(folder / "00", archive_length);
    state.ResumeTiming();
  }
  fs::remove_all(folder);
}
BENCHMARK(BM_DailyUpdate)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

fs::path real_data() {
  const char* data = std::getenv("TREVANTO_REAL_DATA_DIR");
  return data ? fs::path(data) : fs::path(TREVANTO_REAL_DATA);
}

void BM_FullHistoryImport(benchmark::State& state) {
  const fs::path source = scratch_folder("history-source");
  make_full_history_fixture(source, real_data());
  const fs::path folder = scratch_folder("history");
  for (auto _ : state) {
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

// The yardstick: copying the two archives the full-history import produces.
void BM_CopyResultingArchives(benchmark::State& state) {
  const fs::path folder = scratch_folder("history-copy");
  make_full_history_fixture(folder, real_data());
  import_folder(folder);
  for (auto _ : state) {
    for (const char* name : {"00", "SE"}) {
      fs::copy_file(folder / name, folder / (std::string(name) + ".copy"),
                    fs::copy_options::overwrite_existing);
    }
  }
  fs::remove_all(folder);
}
BENCHMARK(BM_CopyResultingArchives)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace trevanto::bench

int main(int argc, char** argv) {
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
