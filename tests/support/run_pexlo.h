// Runs the real pexlo program on the emulated handheld, as a user would,
// and collects what it printed, its trace and the whole screen memory.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/temp_drive.h"

namespace testing_support {

struct RunResult {
  int status = -1;
  std::string out;  // the console, code page 932 bytes
  std::string err;
  std::vector<std::string> trace;
  std::vector<uint8_t> screen;  // 65,536 bytes after the run

  // Trace lines that begin with a prefix, in order.
  std::vector<std::string> traced(const std::string& prefix) const;
  // The shown bytes of a row.
  std::vector<uint8_t> row(int y, int bytes = 160) const;
};

struct RunSetup {
  std::vector<uint8_t> screenInit;  // empty: the machine's own all-zero memory
  bool raw = true;                  // --codepage=raw
  std::vector<std::string> env;     // NAME=VALUE added to the environment
  bool unprivileged = false;        // as the user nobody when run as root, so that permissions hold
  bool errorTerminal = false;       // standard error a terminal (a pseudo-terminal), its bytes in err
};

// Host options, program options and the picture, as on the command line;
// --display=none, --drive-c, --trace and --screen-dump are added.
RunResult RunPexlo(const TempDrive& drive, const std::vector<std::string>& args, const RunSetup& setup = {});
// The same, over a given screen memory.
RunResult RunPexloOn(const std::vector<uint8_t>& screen, const TempDrive& drive, const std::vector<std::string>& args);

// A screen memory whose every byte differs from its neighbours, to show
// which bytes a run leaves alone.
std::vector<uint8_t> PatternedScreen();

// Starts a program with standard input from /dev/null and its output and
// errors into files (its errors into errorFd, when given), NAME=VALUE entries
// of env put before the environment; in a process group of its own when
// asked. Throws when it cannot start.
pid_t StartProgram(std::vector<std::string> argv, const std::vector<std::string>& env, const std::string& out,
                   const std::string& err, bool ownGroup = false, int errorFd = -1);

}  // namespace testing_support
