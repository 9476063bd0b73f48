/*
 * Blocks the ending signals and reads them in a thread of its own through a signalfd, polled
 * together with an eventfd that tells the thread to stop. The list of workers is guarded by a
 * mutex, which is also taken before a signal is passed on to them. Destruction stops the thread
 * first and restores the old signal mask last.
 */
#include "host/worker_signals.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

namespace host {

namespace {

constexpr int Ending[] = {SIGINT, SIGTERM, SIGHUP};

// A null new action makes sigaction only report the present one. sa_handler is meaningful only
// without SA_SIGINFO, so the flag is tested first.
bool Ignored(int signal) {
  struct sigaction now {};
  return sigaction(signal, nullptr, &now) == 0 && !(now.sa_flags & SA_SIGINFO) && now.sa_handler == SIG_IGN;
}

}  // namespace

WorkerSignals::WorkerSignals() {
  sigemptyset(&caught_);
  sigemptyset(&workerMask_);
  for (int signal : Ending)
    if (!Ignored(signal)) sigaddset(&caught_, signal);
  // A signal must be blocked to wait for the signalfd instead of taking its usual effect. The mask
  // covers this thread and those it starts afterwards, the watching one included.
  pthread_sigmask(SIG_BLOCK, &caught_, &before_);
  signals_ = signalfd(-1, &caught_, SFD_CLOEXEC);
  stop_ = eventfd(0, EFD_CLOEXEC);
  if (signals_ >= 0 && stop_ >= 0) thread_ = std::thread([this] { watch(); });
}

WorkerSignals::~WorkerSignals() {
  if (thread_.joinable()) {
    uint64_t one = 1;
    while (write(stop_, &one, sizeof one) < 0 && errno == EINTR) {
    }
    // The thread polls both descriptors, so it must have ended before they are closed.
    thread_.join();
  }
  if (signals_ >= 0) close(signals_);
  if (stop_ >= 0) close(stop_);
  // A signal that came meanwhile is the guard's from here on.
  pthread_sigmask(SIG_SETMASK, &before_, nullptr);
}

void WorkerSignals::add(pid_t worker) {
  std::lock_guard lock(mutex_);
  workers_.push_back(worker);
}

// The mutex is held through the wait, and endAll needs it too, so a worker that is not about to
// end would hold up a signal for the others. Gives nullopt for a worker never added or already
// reaped.
std::optional<int> WorkerSignals::reap(pid_t worker) {
  std::lock_guard lock(mutex_);
  auto known = std::find(workers_.begin(), workers_.end(), worker);
  if (known == workers_.end()) return std::nullopt;
  workers_.erase(known);  // its number may be another process's once waited for
  int status = 0;
  pid_t got;
  do got = waitpid(worker, &status, 0);
  while (got < 0 && errno == EINTR);
  return got == worker ? std::optional<int>(status) : std::nullopt;
}

void WorkerSignals::watch() {
  pollfd watched[2] = {{signals_, POLLIN, 0}, {stop_, POLLIN, 0}};
  for (;;) {
    if (poll(watched, 2, -1) < 0 && errno != EINTR) return;
    // Stop is looked at before the signal: one that arrives together with it is left unread, still
    // pending when the destructor restores the mask.
    if (watched[1].revents) return;
    signalfd_siginfo info{};
    if ((watched[0].revents & POLLIN) && read(signals_, &info, sizeof info) == sizeof info)
      endAll(static_cast<int>(info.ssi_signo));
  }
}

void WorkerSignals::endAll(int signal) {
  std::lock_guard lock(mutex_);
  // All are signalled before any is waited for, so that they end side by side. The lock is held
  // until _exit, which ends the whole process from this thread; SIGINT (2) gives status 130.
  for (pid_t worker : workers_) kill(worker, signal);
  for (pid_t worker : workers_)
    while (waitpid(worker, nullptr, 0) < 0 && errno == EINTR) {
    }
  _exit(128 + signal);
}

}  // namespace host
