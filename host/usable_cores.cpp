/*
 * Counts the cores in the calling thread's affinity mask, or else the hardware threads, and gives
 * at least 1.
 */
#include "host/usable_cores.h"

#include <sched.h>

#include <algorithm>
#include <thread>

namespace host {

unsigned UsableCores() {
#ifdef __linux__
  cpu_set_t cores;
  CPU_ZERO(&cores);
  if (sched_getaffinity(0, sizeof cores, &cores) == 0) return static_cast<unsigned>(std::max(1, CPU_COUNT(&cores)));
#endif
  return std::max(1u, std::thread::hardware_concurrency());
}

}  // namespace host
