#include "host/signals.h"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <cstring>

#include "machine/machine.h"

namespace host {

namespace {

constexpr int Caught[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int CaughtCount = sizeof Caught / sizeof Caught[0];

// The temporary file being written, where a handler can read it: two slots,
// one published at a time, so that a handler never reads one being filled.
struct Temporary {
  char path[PATH_MAX];
  dev_t device;
  ino_t inode;
};
Temporary gTemporaries[2];
std::atomic<int> gPublished{-1};

// While a temporary file is being created it exists before it is
// published: a signal then is put off (the state holds it) until the file
// is published or its create has failed.
constexpr int Idle = 0, Creating = -1;
std::atomic<int> gCreateState{Idle};
static_assert(std::atomic<int>::is_always_lock_free);

struct sigaction gPrevious[CaughtCount];
bool gInstalled[CaughtCount];

void EndBySignal(int signal, siginfo_t* info, void* context);

void Publish(const std::filesystem::path& hostPath, const struct stat* made) {
  int slot = gPublished.load() == 0 ? 1 : 0;
  if (!made || hostPath.native().size() >= PATH_MAX) return;
  std::memcpy(gTemporaries[slot].path, hostPath.c_str(), hostPath.native().size() + 1);
  gTemporaries[slot].device = made->st_dev;
  gTemporaries[slot].inode = made->st_ino;
  gPublished.store(slot);
}

void Watch(const std::filesystem::path& hostPath, machine::DosFiles::Temporary stage, const struct stat* made) {
  using Stage = machine::DosFiles::Temporary;
  if (stage == Stage::Creating) {
    gCreateState.store(Creating);
    return;
  }
  int shown = gPublished.load();
  if (stage == Stage::Created) {
    Publish(hostPath, made);
  } else if (shown >= 0 && hostPath.native() == gTemporaries[shown].path) {
    gPublished.store(-1);
  }
  if (int deferred = gCreateState.exchange(Idle); deferred > 0) EndBySignal(deferred, nullptr, nullptr);
}

void OnSignal(int signal, siginfo_t* info, void* context) {
  int creating = Creating;
  if (gCreateState.compare_exchange_strong(creating, signal)) return;  // put off until published
  EndBySignal(signal, info, context);
}

// Only async-signal-safe calls: the file is removed only while it is still
// the one the program made.
void EndBySignal(int signal, siginfo_t* info, void* context) {
  int shown = gPublished.load();
  if (shown >= 0) {
    const Temporary& temp = gTemporaries[shown];
    struct stat now {};
    if (lstat(temp.path, &now) == 0 && now.st_dev == temp.device && now.st_ino == temp.inode) unlink(temp.path);
  }
  for (int i = 0; i < CaughtCount; ++i) {
    if (Caught[i] != signal) continue;
    const struct sigaction& before = gPrevious[i];
    // A handler that dies of the signal again finds it blocked until the exit below.
    if (before.sa_flags & SA_SIGINFO) {
      if (before.sa_sigaction) before.sa_sigaction(signal, info, context);
    } else if (before.sa_handler != SIG_DFL && before.sa_handler != SIG_IGN) {
      before.sa_handler(signal);
    }
  }
  _exit(128 + signal);
}

}  // namespace

SignalGuard::SignalGuard(machine::Machine& handheld) : handheld_(handheld) {
  handheld_.files().watchTemporaries(Watch);
  struct sigaction action {};
  action.sa_sigaction = OnSignal;
  action.sa_flags = SA_SIGINFO;
  sigemptyset(&action.sa_mask);
  for (int signal : Caught) sigaddset(&action.sa_mask, signal);
  for (int i = 0; i < CaughtCount; ++i) {
    sigaction(Caught[i], nullptr, &gPrevious[i]);
    bool ignored = !(gPrevious[i].sa_flags & SA_SIGINFO) && gPrevious[i].sa_handler == SIG_IGN;
    gInstalled[i] = !ignored && sigaction(Caught[i], &action, nullptr) == 0;
  }
}

SignalGuard::~SignalGuard() {
  for (int i = 0; i < CaughtCount; ++i)
    if (gInstalled[i]) sigaction(Caught[i], &gPrevious[i], nullptr);
  handheld_.files().watchTemporaries(nullptr);
  gPublished.store(-1);
  gCreateState.store(Idle);
}

}  // namespace host
