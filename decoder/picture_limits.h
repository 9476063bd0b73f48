// The bounds of one picture in a decoding process: the CPU time it may take,
// after which the kernel ends the process with SIGXCPU, and the address space
// it may add to what the process holds, past which allocations fail.
#pragma once

#include <cstdint>

namespace decoder {

class PictureLimits {
 public:
  PictureLimits(uint32_t cpuMilliseconds, uint64_t memoryBytes);
  ~PictureLimits();  // lifted again, and what the picture freed handed back
  PictureLimits(const PictureLimits&) = delete;
  PictureLimits& operator=(const PictureLimits&) = delete;

 private:
  bool bounded_ = false;
  uint64_t before_ = 0;  // the address space limit as it was
};

// Makes the timer and opens the count of pages the limits use, once and
// before any picture; false when they cannot be had.
bool PrepareLimits();

// The CPU time of the whole process so far.
uint32_t CpuMilliseconds();

}  // namespace decoder
