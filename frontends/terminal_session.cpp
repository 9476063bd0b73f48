#include "frontends/terminal_session.h"

#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstddef>

namespace frontends {

namespace {

// The alternate screen, the cursor hidden, the screen cleared.
constexpr char EnterSequence[] = "\x1b[?1049h\x1b[?25l\x1b[2J";
// The screen cleared first, so that a terminal without an alternate screen is
// left clean with the cursor at the start of a line; then the main screen,
// with the cursor shown.
constexpr char LeaveSequence[] = "\x1b[0m\x1b[H\x1b[2J\x1b[?25h\x1b[?1049l";
// Deletes the front-end's kitty picture (its id is 1).
constexpr char KittyDeleteSequence[] = "\x1b_Ga=d,d=I,i=1,q=2\x1b\\";

// The signals that end the process, then Ctrl-Z's and the continue.
constexpr int Handled[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGTSTP, SIGCONT};
constexpr size_t HandledCount = sizeof Handled / sizeof Handled[0];

// What the handlers share with the session; a handler may run on any thread.
struct termios gSaved;               // the terminal's mode before raw mode
std::atomic<bool> gEntered{false};   // raw mode and the alternate screen are on
std::atomic<bool> gKitty{false};     // a kitty picture stands
std::atomic<bool> gRedraw{false};    // the screen must be drawn whole
std::atomic<bool> gReenter{false};   // continued: raw mode and the alternate screen are to come back
// Who has the terminal: nobody, a write, a write that a stop waits for, a stop.
enum Gate : int { Free, Writing, StopAsked, Stopping };
std::atomic<int> gGate{Free};
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free);

struct sigaction gBefore[HandledCount];
bool gInstalled[HandledCount];

// Everything from here to the handlers is async-signal-safe.
void WriteAll(const char* data, size_t size) {
  while (size > 0) {
    ssize_t n = ::write(STDOUT_FILENO, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    data += n;
    size -= static_cast<size_t>(n);
  }
}

template <size_t N>
void WriteAll(const char (&text)[N]) {
  WriteAll(text, N - 1);
}

bool Foreground() { return tcgetpgrp(STDIN_FILENO) == getpgrp(); }

// Raw mode (keys one by one, unechoed; Ctrl-C and Ctrl-Z still signals) and
// the alternate screen. The mode to put back is read anew when the terminal
// was put back before: the shell may have changed it meanwhile.
void Enter() {
  if (!gEntered.load()) tcgetattr(STDIN_FILENO, &gSaved);
  struct termios raw = gSaved;
  raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
  raw.c_iflag &= static_cast<tcflag_t>(~(IXON | ICRNL));
  raw.c_cc[VMIN] = 0;
  raw.c_cc[VTIME] = 0;
  tcsetattr(STDIN_FILENO, TCSAFLUSH, &raw);
  WriteAll(EnterSequence);
  gEntered.store(true);
  gRedraw.store(true);
}

// The terminal as it was: no picture left, the main screen, the cursor, the
// modes. Also from the background, where the shell may already have taken
// the terminal (a job's other processes stop at once on Ctrl-Z): SIGTTOU is
// blocked meanwhile, which lets the calls through instead of stopping them.
void Leave() {
  if (!gEntered.exchange(false)) return;
  sigset_t output, before;
  sigemptyset(&output);
  sigaddset(&output, SIGTTOU);
  pthread_sigmask(SIG_BLOCK, &output, &before);
  if (gKitty.exchange(false)) WriteAll(KittyDeleteSequence);
  WriteAll(LeaveSequence);
  tcsetattr(STDIN_FILENO, TCSAFLUSH, &gSaved);
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

// With the gate held as Stopping: the terminal put back, the process
// stopped as Ctrl-Z stops it; once continued in the foreground, the terminal
// taken again (in the background, later, by ready()).
void StopNow() {
  Leave();
  struct sigaction plain {}, mine {};
  plain.sa_handler = SIG_DFL;
  sigemptyset(&plain.sa_mask);
  sigaction(SIGTSTP, &plain, &mine);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  pthread_sigmask(SIG_UNBLOCK, &stop, nullptr);
  raise(SIGTSTP);  // stopped here until continued
  sigaction(SIGTSTP, &mine, nullptr);
  if (Foreground()) {
    Enter();
  } else {
    gReenter.store(true);
  }
  gGate.store(Free);
}

// Takes the gate for a write, waiting while a stop on another thread is under way.
void Acquire() {
  for (int free = Free; !gGate.compare_exchange_weak(free, Writing); free = Free) sched_yield();
}

// Gives it back; a stop asked for meanwhile happens now.
void Release() {
  int writing = Writing;
  if (gGate.compare_exchange_strong(writing, Free)) return;
  gGate.store(Stopping);
  StopNow();
}

void OnStop(int) {
  int saved = errno;
  for (;;) {
    int gate = gGate.load();
    if (gate == Free) {
      if (!gGate.compare_exchange_weak(gate, Stopping)) continue;
      StopNow();
    } else if (gate == Writing && !gGate.compare_exchange_weak(gate, StopAsked)) {
      continue;
    }
    break;  // stopped and continued, or stopping once the write is whole, or a stop under way
  }
  errno = saved;
}

// After a stop of the session's own, StopNow takes the terminal again; after
// one it could not catch (SIGSTOP), the shell may have changed the modes.
void OnContinue(int) {
  if (gGate.load() != Stopping) gReenter.store(true);
}

// Puts the terminal back, then dies of the signal as it would have.
void OnFatal(int signal) {
  Leave();
  struct sigaction plain {};
  plain.sa_handler = SIG_DFL;
  sigemptyset(&plain.sa_mask);
  sigaction(signal, &plain, nullptr);
  raise(signal);
}

using Handler = void (*)(int);

Handler HandlerOf(int signal) {
  if (signal == SIGTSTP) return OnStop;
  if (signal == SIGCONT) return OnContinue;
  return OnFatal;
}

// Signals ignored when the session starts (nohup) stay ignored.
void Install() {
  for (size_t i = 0; i < HandledCount; ++i) {
    sigaction(Handled[i], nullptr, &gBefore[i]);
    bool ignored = !(gBefore[i].sa_flags & SA_SIGINFO) && gBefore[i].sa_handler == SIG_IGN;
    struct sigaction action {};
    action.sa_handler = HandlerOf(Handled[i]);
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    gInstalled[i] = !ignored && sigaction(Handled[i], &action, nullptr) == 0;
  }
}

// Only handlers still the session's go back: one installed over them since
// (the host's) stays, and calls the session's handler for what it does.
void Uninstall() {
  for (size_t i = 0; i < HandledCount; ++i) {
    struct sigaction now {};
    sigaction(Handled[i], nullptr, &now);
    bool ours = !(now.sa_flags & SA_SIGINFO) && now.sa_handler == HandlerOf(Handled[i]);
    if (gInstalled[i] && ours) sigaction(Handled[i], &gBefore[i], nullptr);
  }
}

}  // namespace

TerminalSession::TerminalSession() {
  Install();
  Acquire();
  Enter();
  Release();
}

TerminalSession::~TerminalSession() {
  Acquire();
  Leave();
  gReenter.store(false);
  Uninstall();
  if (gGate.exchange(Free) == StopAsked) raise(SIGTSTP);  // Ctrl-Z at the very end still stops
}

void TerminalSession::write(std::string_view bytes) const {
  Acquire();
  if (gEntered.load() && !gReenter.load()) WriteAll(bytes.data(), bytes.size());
  Release();
}

bool TerminalSession::ready() const {
  if (gReenter.load() && Foreground()) {
    Acquire();
    if (gReenter.exchange(false)) Enter();
    Release();
  }
  return gEntered.load() && !gReenter.load();
}

bool TerminalSession::takeRedraw() const { return gRedraw.exchange(false); }

void TerminalSession::kittyShown() const { gKitty.store(true); }

}  // namespace frontends
