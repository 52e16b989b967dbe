// Peak heap memory and time of reading a results text (both readings and the judgement
// of dates) per byte of text, on texts of the largest size an import accepts (16 MiB): a
// worst case (numbers two bytes apart) and a results page repeated.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <new>
#include <string>

#include "acquire/results_reading.h"
#include "acquire/results_text.h"

namespace {

// live_bytes counts the bytes currently allocated through the replaced operator new. peak_bytes
// holds the highest value live_bytes reached since measure last reset it.
std::size_t live_bytes = 0;
std::size_t peak_bytes = 0;

}  // namespace

// Each block carries a size_t header that holds its size, so operator delete can subtract it
// without being told. The caller gets the address just past the header.
void* operator new(std::size_t size) {
  auto* block = static_cast<std::size_t*>(std::malloc(size + sizeof(std::size_t)));
  if (!block)
    throw std::bad_alloc();
  *block = size;
  live_bytes += size;
  if (live_bytes > peak_bytes)
    peak_bytes = live_bytes;
  return block + 1;
}

void operator delete(void* pointer) noexcept {
  if (!pointer)
    return;
  auto* block = static_cast<std::size_t*>(pointer) - 1;
  live_bytes -= *block;
  std::free(block);
}

// The sized form forwards to the unsized one, which reads the size from the header rather than
// using the argument.
void operator delete(void* pointer, std::size_t) noexcept {
  operator delete(pointer);
}

namespace {

// Appends whole copies of piece only while the next one still fits, so the text never exceeds
// kLargestResultsText and ends at the last copy that fits.
std::string repeated(const std::string& piece) {
  std::string text;
  text.reserve(trevanto::kLargestResultsText);
  while (text.size() + piece.size() <= trevanto::kLargestResultsText)
    text += piece;
  return text;
}

void measure(benchmark::State& state, const std::string& text, bool lotto) {
  double per_byte = 0;
  for (auto _ : state) {
    const std::size_t before = live_bytes;
    // Resetting the peak to the live count means that peak minus before counts only what this
    // reading allocated at its highest point, not what the text or earlier runs already hold.
    peak_bytes = live_bytes;
    auto draws = trevanto::read_results_text(
        text, lotto ? trevanto::words::Game::kLotto : trevanto::words::Game::kSuperEnalotto, 11);
    benchmark::DoNotOptimize(draws);
    // per_byte is overwritten on each iteration, so the counter reports the last of the three
    // runs.
    per_byte = static_cast<double>(peak_bytes - before) / static_cast<double>(text.size());
  }
  state.counters["heap_bytes_per_text_byte"] = per_byte;
}

const std::string kPage =
    "Estrazione del Lotto di sabato 13 gennaio 2024\nBari 12 45 67 3 88\nCagliari 5 17 29 "
    "41 90\nFirenze 1 2 3 4 5\nGenova 6 7 8 9 10\nMilano 11 12 13 14 15\nNapoli 16 17 18 19 "
    "20\nPalermo 21 22 23 24 25\nRoma 26 27 28 29 30\nTorino 31 32 33 34 35\nVenezia 36 37 "
    "38 39 40\nNazionale 41 42 43 44 45\nCombinazione vincente 4, 18, 27, 50, 63, 71 Jolly 12 "
    "SuperStar 45\n";

void LottoWorstCase(benchmark::State& state) {
  // Static, so the large text is built once and is already allocated before measure takes its
  // first before value.
  static const std::string text = repeated("1 ");
  measure(state, text, true);
}
void LottoResultsPages(benchmark::State& state) {
  static const std::string text = repeated(kPage);
  measure(state, text, true);
}
void SuperEnalottoResultsPages(benchmark::State& state) {
  // The same page as LottoResultsPages, read as SuperEnalotto text.
  static const std::string text = repeated(kPage);
  measure(state, text, false);
}

BENCHMARK(LottoWorstCase)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(LottoResultsPages)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(SuperEnalottoResultsPages)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
