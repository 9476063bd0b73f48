#include "decoder/confinement.h"

#include <malloc.h>
#include <sched.h>
#include <seccomp.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace decoder {

void PrepareProcess() {
  // A folder that can never be made: any temporary file fails instead of
  // being left behind by a process ended at its limit.
  setenv("TMPDIR", "/dev/null/none", 1);
  setenv("MAGICK_TEMPORARY_PATH", "/dev/null/none", 1);
  if (chdir("/") != 0) std::abort();
  rlimit none{0, 0};
  setrlimit(RLIMIT_CORE, &none);
  // Blocks the library frees go back at once, so that the address space a
  // picture may add is measured from what the process really holds.
  mallopt(M_ARENA_MAX, 1);
  mallopt(M_MMAP_THRESHOLD, 256 * 1024);
}

bool ForbidNewProcesses() {
  scmp_filter_ctx filter = seccomp_init(SCMP_ACT_ALLOW);
  if (!filter) return false;
  bool ok = seccomp_rule_add(filter, SCMP_ACT_ERRNO(EPERM), SCMP_SYS(execve), 0) == 0 &&
            seccomp_rule_add(filter, SCMP_ACT_ERRNO(EPERM), SCMP_SYS(execveat), 0) == 0 &&
            seccomp_rule_add(filter, SCMP_ACT_ERRNO(EPERM), SCMP_SYS(fork), 0) == 0 &&
            seccomp_rule_add(filter, SCMP_ACT_ERRNO(EPERM), SCMP_SYS(vfork), 0) == 0 &&
            // Threads only: a clone that is no thread of this process is refused.
            seccomp_rule_add(filter, SCMP_ACT_ERRNO(EPERM), SCMP_SYS(clone), 1,
                             SCMP_A0(SCMP_CMP_MASKED_EQ, CLONE_THREAD, 0)) == 0 &&
            // Its arguments cannot be looked at: the C library then makes threads by clone.
            seccomp_rule_add(filter, SCMP_ACT_ERRNO(ENOSYS), SCMP_SYS(clone3), 0) == 0 &&
            seccomp_load(filter) == 0;
  seccomp_release(filter);
  return ok;
}

}  // namespace decoder
