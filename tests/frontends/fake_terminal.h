// pexlo run on a pseudo-terminal that the test reads and types into, as a
// terminal emulator would: of a size in cells and pixels, with the
// environment given, standard error on the terminal too.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace testing_support {

struct TerminalSize {
  unsigned short cols = 80, rows = 24, xpixels = 0, ypixels = 0;
};

class FakeTerminal {
 public:
  // Starts `PEXLO_BINARY args...` in `folder`, with only `env` (NAME=VALUE) for its environment.
  FakeTerminal(TerminalSize size, const std::vector<std::string>& args, const std::vector<std::string>& env,
               const std::string& folder);
  ~FakeTerminal();
  FakeTerminal(const FakeTerminal&) = delete;
  FakeTerminal& operator=(const FakeTerminal&) = delete;

  // Reads what the program writes until `wanted` has come after `from` (a
  // place in output()) or `limit` has passed; true when it came.
  bool readUntil(const std::string& wanted, size_t from = 0,
                 std::chrono::milliseconds limit = std::chrono::milliseconds(10000));
  // Everything the program wrote so far.
  const std::string& output() const { return output_; }
  void type(const std::string& bytes) const;
  // Reads to the end and returns the exit status (-1 when it did not end within ten seconds).
  int finish();

 private:
  int master_ = -1;
  pid_t pid_ = -1;
  std::string output_;
};

}  // namespace testing_support
