// The machine's event trace: one line per event, for the --trace file and tests.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace machine {

class Trace {
 public:
  using Sink = std::function<void(const std::string&)>;

  Trace() = default;
  explicit Trace(Sink sink) : sink_(std::move(sink)) {}

  bool enabled() const { return static_cast<bool>(sink_); }
  void line(const std::string& text) const {
    if (sink_) sink_(text);
  }
  // printf-style line; formatted only when tracing is on.
  void format(const char* fmt, ...) const __attribute__((format(printf, 2, 3)));

 private:
  Sink sink_;
};

// A sink that appends each line to a file, flushed line by line.
Trace::Sink AppendToFile(const std::string& path);

// Hexadecimal in the trace's style: "4D42h".
std::string Hex4(uint16_t value);

}  // namespace machine
