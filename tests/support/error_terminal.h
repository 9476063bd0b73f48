// A pseudo-terminal whose far end a spawned program takes as its standard
// error; what it writes there is read back, its line ends as written.
#pragma once

#include <string>

namespace testing_support {

class ErrorTerminal {
 public:
  ErrorTerminal();
  ~ErrorTerminal();
  ErrorTerminal(const ErrorTerminal&) = delete;
  ErrorTerminal& operator=(const ErrorTerminal&) = delete;
  int farEnd() const { return far_; }
  // Everything written until the program has ended and closed it.
  std::string readAll();

 private:
  int near_ = -1;
  int far_ = -1;
};

}  // namespace testing_support
