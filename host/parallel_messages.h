// What a host and its worker processes tell each other over their socket
// (SOCK_SEQPACKET, one message a struct). A worker is started with a
// memory file that comes to hold the records of the runs (run_records.h),
// and memory files of its own for its output, its errors and its trace,
// each at a fixed descriptor. The host first hands each worker the names
// of the folders the runs write into, as it read them (and has it look at a
// share of the pictures), and hands out runs only once every worker is
// ready: no worker takes a folder another has begun to change.
#pragma once

#include <cstdint>

namespace host {

namespace worker_fd {
constexpr int Socket = 3;
constexpr int Runs = 4;   // the records of the folders written into, then of the runs
constexpr int Trace = 5;  // present when the host traces
}  // namespace worker_fd

struct Order {
  enum Kind : uint32_t { End, Prepare, Run };
  uint32_t kind = End;
  // Prepare: the folders' records (run_records.h); Run: the records of runs first to
  // first + count of the command line's total.
  uint64_t offset = 0;
  uint64_t size = 0;
  uint64_t first = 0;
  uint64_t count = 0;
  uint64_t total = 0;
  // Prepare: the records of the pictures whose first bytes the worker
  // looks at, to tell whether one is to be made.
  uint64_t picturesOffset = 0;
  uint64_t picturesSize = 0;
};

// Ready, once the folders are read; then one for each chunk run.
struct Report {
  uint32_t toMake = 0;  // ready: a picture of those looked at is of another format
  uint32_t failed = 0;  // some picture of the worker's runs so far was not shown or not saved
  uint32_t outputsFailed = 0;
  uint32_t endedByEsc = 0;
  // Where the worker's output, errors and trace end.
  uint64_t outputEnd = 0;
  uint64_t errorEnd = 0;
  uint64_t traceEnd = 0;
};

}  // namespace host
