// An interrupted run leaves no temporary file behind: while a guard lives,
// SIGINT, SIGTERM and SIGHUP remove the temporary file the program is
// writing, run the handler that was there before (the terminal front-end's
// puts the terminal back), and end the process with 128 + the signal.
// Signals ignored when the guard starts (nohup) stay ignored.
#pragma once

#include <signal.h>

namespace machine {
class Machine;
}

namespace host {

class SignalGuard {
 public:
  explicit SignalGuard(machine::Machine& handheld);
  ~SignalGuard();
  SignalGuard(const SignalGuard&) = delete;
  SignalGuard& operator=(const SignalGuard&) = delete;

 private:
  machine::Machine& handheld_;
};

}  // namespace host
