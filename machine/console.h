// The DOS console: the bytes the program writes to its standard output.
#pragma once

#include <functional>
#include <string_view>

namespace machine {

class Console {
 public:
  using Sink = std::function<void(std::string_view)>;

  Console() = default;
  explicit Console(Sink sink) : sink_(std::move(sink)) {}

  void write(std::string_view bytes) const {
    if (sink_) sink_(bytes);
  }

 private:
  Sink sink_;
};

}  // namespace machine
