// The tone of a made picture, per picture: the auto levels' histogram and
// the table over every channel, at the sizes decode.sh makes (a fitted
// photograph, a whole 1920 x 1080 screenshot).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "decoder/tone.h"

namespace {

void Tone(benchmark::State& state, PexloTone tone) {
  const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
  const size_t stride = (static_cast<size_t>(width) * 3 + 3) & ~size_t{3};
  std::vector<uint8_t> pixels(stride * height);
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(90 + (i * 2654435761u >> 24) % 70);
  std::vector<uint8_t> work = pixels;
  for (auto _ : state) {
    state.PauseTiming();
    work = pixels;
    state.ResumeTiming();
    decoder::ApplyTone(tone, {work.data(), width, height, stride});
    benchmark::DoNotOptimize(work.data());
  }
  state.SetItemsProcessed(state.iterations() * width * height);
}

PexloTone Auto() {
  PexloTone tone = PexloNoTone;
  tone.autoLevels = 1;
  return tone;
}

PexloTone Every() {
  PexloTone tone = Auto();
  tone.gamma = 1.2, tone.contrast = 4, tone.brightness = 5;
  return tone;
}

BENCHMARK_CAPTURE(Tone, auto, Auto())->Args({320, 240})->Args({1920, 1080})->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Tone, every_step, Every())->Args({320, 240})->Args({1920, 1080})->Unit(benchmark::kMicrosecond);

}  // namespace
