/*
 * Starts the program in a child process with the slave end of a pseudo-terminal as its three
 * standard streams, and keeps the master end to read from and type into. What is read gathers in
 * output_, which readUntil searches and finish fills up to the end. pid_ is positive while there
 * is a child to reap: finish sets it to -1 once it has the exit status, and otherwise the
 * destructor kills the child.
 */
#include "tests/frontends/fake_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

namespace testing_support {

namespace {

// The pointers lead into the strings' own buffers, so the vector passed in must outlive them
// unchanged. The null at the end is where execve stops reading.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (std::string& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace

FakeTerminal::FakeTerminal(TerminalSize size, const std::vector<std::string>& args,
                           const std::vector<std::string>& env, const std::string& folder) {
  // O_CLOEXEC keeps the master end out of the program started below, and O_NOCTTY keeps the
  // terminal from becoming the test's own.
  master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) throw std::runtime_error("no pseudo-terminal");
  std::string slave = ptsname(master_);
  struct winsize window {size.rows, size.cols, size.xpixels, size.ypixels};
  // Set before the fork, so the program finds the size from its first look.
  ioctl(master_, TIOCSWINSZ, &window);
  std::vector<std::string> argv = {PEXLO_BINARY};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<std::string> envp = env;
  std::vector<char*> argp = Pointers(argv), envpp = Pointers(envp);
  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("no fork");
  if (pid_ == 0) {
    // A session of its own, whose controlling terminal the pseudo-terminal is.
    setsid();
    int fd = open(slave.c_str(), O_RDWR);
    if (fd < 0 || chdir(folder.c_str()) != 0) _exit(127);
    ioctl(fd, TIOCSCTTY, 0);
    for (int target = 0; target < 3; ++target) dup2(fd, target);
    // A descriptor of 0 to 2 is itself one of the standard streams and has to stay open.
    if (fd > 2) close(fd);
    execve(argp[0], argp.data(), envpp.data());
    // _exit, unlike exit, runs none of the test process's exit handlers and does not flush its
    // copied buffers.
    _exit(127);
  }
}

FakeTerminal::~FakeTerminal() {
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (master_ >= 0) close(master_);
}

bool FakeTerminal::readUntil(const std::string& wanted, size_t from, std::chrono::milliseconds limit) {
  // One deadline for the whole call: each poll gets only the time left, so a program that keeps
  // writing cannot stretch the limit.
  auto end = std::chrono::steady_clock::now() + limit;
  // Searching the gathered output, not the latest read, finds text that arrived split over two
  // reads.
  while (output_.find(wanted, from) == std::string::npos) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    struct pollfd in {master_, POLLIN, 0};
    if (left.count() <= 0 || poll(&in, 1, static_cast<int>(left.count())) <= 0) return false;
    char buffer[65536];
    ssize_t n = read(master_, buffer, sizeof buffer);
    if (n <= 0) return false;  // the program has ended and closed the terminal
    output_.append(buffer, static_cast<size_t>(n));
  }
  return true;
}

void FakeTerminal::type(const std::string& bytes) const {
  if (write(master_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
    throw std::runtime_error("the terminal cannot be typed into");
}

int FakeTerminal::finish() {
  // A text not expected in the output, so this reads until the terminal closes or ten seconds are
  // over.
  readUntil(std::string(1, '\0') + "never", output_.size(), std::chrono::milliseconds(10000));
  for (int i = 0; i < 100; ++i) {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      // An end by signal is told as 128 plus its number: SIGKILL, 9, gives 137.
      return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    usleep(10000);
  }
  return -1;
}

}  // namespace testing_support
