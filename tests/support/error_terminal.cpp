/*
 * Opens a pseudo-terminal pair and collects what a program writes to its far end. The program must
 * already hold that end when readAll is called, since readAll first gives up its own copy.
 */
#include "tests/support/error_terminal.h"

#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

namespace testing_support {

ErrorTerminal::ErrorTerminal() {
  if (openpty(&near_, &far_, nullptr, nullptr, nullptr) != 0) throw std::runtime_error("no pseudo-terminal");
  // Close-on-exec keeps a spawned program from holding stray copies open.
  fcntl(near_, F_SETFD, FD_CLOEXEC);
  fcntl(far_, F_SETFD, FD_CLOEXEC);
}

ErrorTerminal::~ErrorTerminal() {
  if (far_ >= 0) close(far_);
  close(near_);
}

std::string ErrorTerminal::readAll() {
  // While this copy stayed open, read would not report the end; -1 then keeps the destructor from
  // closing it again.
  close(far_);
  far_ = -1;
  std::string bytes;
  char buffer[4096];
  for (;;) {
    ssize_t n = read(near_, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // EIO once no one holds the far end
    bytes.append(buffer, static_cast<size_t>(n));
  }
  std::string text;  // the terminal writes each line end as "\r\n"
  for (size_t i = 0; i < bytes.size(); ++i)
    if (!(bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')) text += bytes[i];
  return text;
}

}  // namespace testing_support
