// What a host and its worker processes tell each other over their socket
// (SOCK_SEQPACKET, one message a struct): the host hands a worker a chunk
// of the runs, the worker tells where its output for the chunk ends. A
// worker is started with the runs' records in one memory file, its output,
// its errors and its trace in memory files of its own, each at a fixed
// descriptor.
#pragma once

#include <cstdint>

namespace host {

namespace worker_fd {
constexpr int Socket = 3;
constexpr int Runs = 4;   // the runs' records (run_records.h)
constexpr int Trace = 5;  // present when the host traces
}  // namespace worker_fd

// Runs first to first + count of the host's, whose records lie at offset in
// the runs' file; a count of 0: no more, the worker ends.
struct ChunkOrder {
  uint64_t first = 0;
  uint64_t count = 0;
  uint64_t offset = 0;
  uint64_t size = 0;
  uint64_t total = 0;    // the runs of the whole command line
  uint32_t mayMake = 0;  // the worker makes the pictures of other formats it meets
};

struct ChunkReport {
  enum State : uint32_t { Ready, Done, NeedsMaker };
  uint64_t first = 0;
  // Ready: the worker's first message, before any chunk; NeedsMaker: not
  // run, as a picture in it is to be made and the worker may make none.
  uint32_t state = Ready;
  uint32_t failed = 0;    // some picture of the worker's runs so far was not shown or not saved
  uint32_t outputsFailed = 0;
  uint32_t endedByEsc = 0;
  uint64_t pictures = 0;  // handled, as the progress line counts them
  // Where the worker's output, errors and trace end after the chunk.
  uint64_t outputEnd = 0;
  uint64_t errorEnd = 0;
  uint64_t traceEnd = 0;
};

}  // namespace host
