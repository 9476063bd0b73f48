// Runs the real pexlo as RunPexlo does, watched from outside: the programs it
// and its processes start and the files they open (under strace, where it is
// installed), the peak of the memory they hold together, and the time it
// takes; something may be done to the drive while it runs.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/temp_drive.h"

namespace testing_support {

struct Opened {
  std::string path;
  std::string flags;  // as strace shows them: O_RDONLY|O_CLOEXEC
};

struct WatchedRun {
  int status = -1;
  std::string out, err;
  double seconds = 0;
  uint64_t peakBytes = 0;             // of the summed proportional set size of every process of the run
  bool traced = false;                // strace watched it: the two lists below hold
  std::vector<std::string> programs;  // every program started or tried, but pexlo and its decoding processes
  std::vector<Opened> opened;         // every file opened or tried
};

struct Watch {
  std::vector<std::string> env;            // NAME=VALUE added to the environment
  std::function<void()> during;            // done once the run has gone on for a while
  std::chrono::milliseconds after{200};
  std::chrono::seconds limit{60};          // a run still going then is ended, with SIGKILL
};

// args: host options, program options and pictures; --display=none and
// --drive-c are added.
WatchedRun RunWatched(const TempDrive& drive, const std::vector<std::string>& args, const Watch& watch = {});

}  // namespace testing_support
