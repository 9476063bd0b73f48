// While a host's worker processes run, SIGINT, SIGTERM and SIGHUP end them
// all at once: the signal is passed on to every worker (whose own guard
// removes the temporary file it writes), the host waits for them to end,
// then ends itself with 128 + the signal. The signals are taken by a
// thread of their own, so that the host answers one even while it waits
// to write. Signals ignored when the guard starts (nohup) stay ignored.
#pragma once

#include <signal.h>
#include <sys/types.h>

#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace host {

class WorkerSignals {
 public:
  WorkerSignals();
  ~WorkerSignals();
  WorkerSignals(const WorkerSignals&) = delete;
  WorkerSignals& operator=(const WorkerSignals&) = delete;

  // A worker started, which a signal is then passed on to.
  void add(pid_t worker);
  // Waits for a worker that has ended or is ending; its wait status.
  std::optional<int> reap(pid_t worker);
  // The mask a worker starts with: none of the signals blocked here.
  const sigset_t& workerMask() const { return workerMask_; }

 private:
  void watch();
  [[noreturn]] void endAll(int signal);

  sigset_t caught_{};
  sigset_t before_{};
  sigset_t workerMask_{};
  int signals_ = -1;  // signalfd
  int stop_ = -1;     // eventfd
  std::mutex mutex_;
  std::vector<pid_t> workers_;
  std::thread thread_;
};

}  // namespace host
