#include "decoder/picture_limits.h"

#include <fcntl.h>
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <ctime>

namespace decoder {

namespace {

// A timer of the process's CPU time whose end is SIGXCPU, left at its
// default: the process ends.
timer_t gCpuTimer{};
// The kernel's count of the process's pages.
int gStatm = -1;

void SetTimer(uint32_t milliseconds) {
  itimerspec when{};
  when.it_value.tv_sec = milliseconds / 1000;
  when.it_value.tv_nsec = static_cast<long>(milliseconds % 1000) * 1000000;
  timer_settime(gCpuTimer, 0, &when, nullptr);
}

// The address space the process holds (unused where no bound is set).
[[maybe_unused]] uint64_t AddressSpace() {
  char text[64] = {};
  if (pread(gStatm, text, sizeof text - 1, 0) <= 0) return 0;
  unsigned long long pages = 0;
  std::sscanf(text, "%llu", &pages);
  return pages * static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
}

}  // namespace

bool PrepareLimits() {
  sigevent event{};
  event.sigev_notify = SIGEV_SIGNAL;
  event.sigev_signo = SIGXCPU;
  std::signal(SIGXCPU, SIG_DFL);
  if (timer_create(CLOCK_PROCESS_CPUTIME_ID, &event, &gCpuTimer) != 0) return false;
  gStatm = open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
  return gStatm >= 0;
}

PictureLimits::PictureLimits(uint32_t cpuMilliseconds, uint64_t memoryBytes) {
  SetTimer(cpuMilliseconds ? cpuMilliseconds : 1);
  // The address space of a sanitizer build holds terabytes of shadow: no bound there.
#if !defined(__SANITIZE_ADDRESS__)
  rlimit limit{};
  uint64_t held = AddressSpace();
  if (held == 0 || getrlimit(RLIMIT_AS, &limit) != 0) return;
  before_ = limit.rlim_cur;
  rlimit bounded = limit;
  bounded.rlim_cur = held + memoryBytes;
  if (limit.rlim_max != RLIM_INFINITY && bounded.rlim_cur > limit.rlim_max) bounded.rlim_cur = limit.rlim_max;
  bounded_ = setrlimit(RLIMIT_AS, &bounded) == 0;
#else
  (void)memoryBytes;
#endif
}

PictureLimits::~PictureLimits() {
  SetTimer(0);
  if (bounded_) {
    rlimit limit{};
    getrlimit(RLIMIT_AS, &limit);
    limit.rlim_cur = before_;
    setrlimit(RLIMIT_AS, &limit);
  }
  malloc_trim(0);
}

uint32_t CpuMilliseconds() {
  timespec used{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used);
  return static_cast<uint32_t>(used.tv_sec * 1000 + used.tv_nsec / 1000000);
}

}  // namespace decoder
