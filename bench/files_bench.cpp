// The tall picture buffer's fill, the MGG writer and reader, and the
// directory search on a folder of 10,000 names.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "bmp/bmp_loader.h"
#include "driver/program_state.h"
#include "machine/machine.h"
#include "mgg/mgg.h"
#include "platform/door.h"
#include "platform/platform.h"
#include "tests/support/pictures.h"
#include "tests/support/temp_drive.h"

namespace {

using testing_support::TempDrive;

// A machine over a temporary drive C:, served by the door for one benchmark,
// and the program at its start values.
struct Handheld {
  explicit Handheld(const TempDrive& drive) {
    machine::MachineConfig config;
    config.driveC = drive.path();
    machine = std::make_unique<machine::Machine>(config);
    platform::Serve(machine.get());
    ResetProgramState();
  }
  ~Handheld() { platform::Serve(nullptr); }
  std::unique_ptr<machine::Machine> machine;
};

// A 24-bit picture of 640 x 60,000 through the loader: top rows, then the buffer.
void BM_TallPictureBuffer(benchmark::State& state) {
  TempDrive drive;
  drive.write("T.BMP", testing_support::TestBmp(24, 640, static_cast<int32_t>(state.range(0))));
  Handheld handheld(drive);
  handheld.machine->keyboard().setScript({});
  for (auto _ : state) {
    handheld.machine->keyboard().type(0x3920);  // the space bar ends scrolling at once
    ShowBmp("T.BMP");
  }
}
BENCHMARK(BM_TallPictureBuffer)->Arg(409)->Arg(60000)->Unit(benchmark::kMicrosecond);

void BM_SaveToMgg(benchmark::State& state) {
  TempDrive drive;
  Handheld handheld(drive);
  for (auto _ : state) SaveToMgg("A.BMP");
}
BENCHMARK(BM_SaveToMgg)->Unit(benchmark::kMicrosecond);

void BM_ShowMgg(benchmark::State& state) {
  TempDrive drive;
  Handheld handheld(drive);
  SaveToMgg("A.BMP");
  for (auto _ : state) ShowMgg("A.MGG");
}
BENCHMARK(BM_ShowMgg)->Unit(benchmark::kMicrosecond);

void BM_DirectorySearch(benchmark::State& state) {
  TempDrive drive;
  for (int i = 0; i < 10000; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "P%05d.%s", i, i % 10 ? "BMP" : "TXT");
    std::FILE* f = std::fopen((drive.path() / name).c_str(), "wb");
    if (f) std::fclose(f);
  }
  Handheld handheld(drive);
  uint8_t record[DosSearchRecordSize];
  for (auto _ : state) {
    int found = 0;
    for (uint16_t e = DosFindFirst("*.BMP", 0, record); e == 0; e = DosFindNext(record)) ++found;
    benchmark::DoNotOptimize(found);
  }
}
BENCHMARK(BM_DirectorySearch)->Unit(benchmark::kMillisecond);

}  // namespace
