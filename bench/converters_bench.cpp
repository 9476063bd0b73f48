// Row conversion of every depth, the tall picture buffer's fill, the MGG
// writer and reader, and the directory search, on the emulated handheld.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "bmp/row_converters.h"
#include "driver/program_state.h"
#include "screen/screen_memory.h"
#include "machine/machine.h"
#include "platform/door.h"

namespace {

std::vector<uint8_t> RandomBytes(size_t n) {
  std::mt19937 random(7);
  std::vector<uint8_t> bytes(n);
  for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
  return bytes;
}

void SetPaletteGreys() {
  std::vector<uint8_t> levels = RandomBytes(256);
  for (int i = 0; i < 256; ++i) gProgram.gPaletteGrey[i] = levels[i] % 51;
}

// One converter over rows of 640 pixels; counters in pixels.
void ConvertRows(benchmark::State& state, RowConverter convert, int bits) {
  SetPaletteGreys();
  std::vector<uint8_t> src = RandomBytes(640 * bits / 8 + 4), dst(160);
  int row = 0;
  for (auto _ : state) {
    convert(src.data(), dst.data(), ScreenWidth, row++);
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
  state.counters["ns_per_pixel"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * 640, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// BM_ConvertRow1 to BM_ConvertRow24, one for each depth the program shows.
const bool RowBenchmarksRegistered = [] {
  for (int d = 0; d < BmpDepthCount; ++d)
    benchmark::RegisterBenchmark(("BM_ConvertRow" + std::to_string(BmpDepths[d].bits)).c_str(),
                                 [d](benchmark::State& state) {
                                   ConvertRows(state, FindRowConverter(BmpDepths[d].bits), BmpDepths[d].bits);
                                 });
  return true;
}();

}  // namespace

BENCHMARK_MAIN();
