#include "driver/program_state.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/run.h"
#include "machine/machine.h"
#include "tests/support/pictures.h"
#include "tests/support/temp_drive.h"

namespace {

using testing_support::TempDrive;

struct Outcome {
  std::vector<std::string> trace;
  std::string console;
  bool operator==(const Outcome&) const = default;
};

// One run of the program in this process, on a fresh handheld.
Outcome RunInProcess(const TempDrive& drive, std::vector<std::string> args, machine::Faults faults = {}) {
  Outcome outcome;
  machine::MachineConfig config;
  config.driveC = drive.path();
  config.externalPower = [] { return false; };
  config.faults = std::move(faults);
  machine::Machine handheld(config, machine::Trace([&](const std::string& line) { outcome.trace.push_back(line); }),
                            machine::Console([&](std::string_view bytes) { outcome.console.append(bytes); }));
  args.insert(args.begin(), "pexlo");
  host::RunProgram(handheld, args);
  return outcome;
}

// Runs in one process, as the host's picture loop makes them: each starts
// from the program's start values, whatever the run before it left (options,
// a started or failed battery UI, a tall picture's geometry).
TEST(ProgramState, EachRunInOneProcessStartsAsANewlyLoadedProgram) {
  TempDrive drive;
  drive.write("A.BMP", testing_support::TestBmp(24, 40, 300));
  machine::Faults failedStart;
  failedStart.getInfo = {1};
  Outcome failedFirst = RunInProcess(drive, {"-k", "A.BMP"}, failedStart);
  Outcome plainFirst = RunInProcess(drive, {"-k", "A.BMP"});
  RunInProcess(drive, {"-d", "-s", "-z", "-w", "-b", "-r", "A.BMP"});
  EXPECT_EQ(RunInProcess(drive, {"-k", "A.BMP"}, failedStart), failedFirst);
  EXPECT_EQ(RunInProcess(drive, {"-k", "A.BMP"}), plainFirst);
}

}  // namespace
