// Paces a front-end's drawing while the program works.
#pragma once

#include <chrono>

namespace frontends {

// True at most once a frame (about 16 ms).
class FramePacer {
 public:
  bool due() {
    auto now = std::chrono::steady_clock::now();
    if (now - last_ < std::chrono::milliseconds(16)) return false;
    last_ = now;
    return true;
  }

 private:
  std::chrono::steady_clock::time_point last_{};
};

}  // namespace frontends
