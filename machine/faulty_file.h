// A file opened for writing whose writes reach the disk in blocks of 256
// bytes, counted over the run, so that chosen ones fail as on a failing disk.
#pragma once

#include <cstdio>
#include <set>

#include "machine/trace.h"

namespace machine {

struct WriteFaults {
  const std::set<unsigned>& failing;
  const Trace& trace;
  unsigned writes = 0;
};

// Wraps an open file; the wrapper owns it.
FILE* WithWriteFaults(FILE* file, WriteFaults& faults);

}  // namespace machine
