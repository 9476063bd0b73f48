// A file opened for writing whose writes are counted over the run, so that
// chosen ones fail as on a failing disk.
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

// Wraps an open file; the wrapper owns it and is unbuffered, so that every
// write of the program is one write here.
FILE* WithWriteFaults(FILE* file, WriteFaults& faults);

}  // namespace machine
