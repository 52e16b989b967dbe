// Delay-file rebuild: the real archive (7,370 draws) against one ten times longer.
// The rebuild reads only as far back as it needs, so both should cost the same.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "archive/archive_format.h"
#include "archive/delay_files.h"

namespace {

namespace fs = std::filesystem;

std::string real_history() {
  std::ifstream in(fs::path(TREVANTO_REAL_DATA) / "00", std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void BM_RebuildDelayFiles(benchmark::State& state) {
  const fs::path folder =
      fs::temp_directory_path() / ("trevanto-bench-delays-" + std::to_string(state.range(0)));
  fs::remove_all(folder);
  fs::create_directories(folder);
  const std::string history = real_history();
  {
    // Ten times longer: the history repeated, so the newest draws are the real ones.
    std::ofstream out(folder / "00", std::ios::binary);
    for (int copy = 0; copy < state.range(0); ++copy)
      out << history;
  }
  const auto archive = *trevanto::select_lotto_archive(true, false);
  for (auto _ : state) {
    benchmark::DoNotOptimize(trevanto::rebuild_delay_files(folder / "00", archive));
  }
  state.counters["records"] =
      static_cast<double>(fs::file_size(folder / "00") / archive.record_length);
  fs::remove_all(folder);
}
BENCHMARK(BM_RebuildDelayFiles)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
