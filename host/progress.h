// How far a run of several pictures has come: once it has taken more than a
// second, one line on standard error, rewritten in place
// ("pexlo: 37 of 300 pictures, 2.1 s"), and erased before any other line
// and at the end. Only onto a terminal; nothing while it is held.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>

namespace host {

class Progress {
 public:
  using Clock = std::chrono::steady_clock;

  // shown: standard error is a terminal and the line is wanted.
  explicit Progress(bool shown) : shown_(shown), start_(Clock::now()) {}
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;
  ~Progress() { erase(); }

  // The pictures the run will handle; fewer than two show no line.
  void expect(size_t total) { total_ = total; }
  // One more picture handled.
  void advance();
  // Before another line goes to the terminal, and at the end.
  void erase();
  // While a front-end owns the terminal nothing is drawn.
  void hold(bool held);

  // The line for a count and a time, without the line end.
  static std::string LineOf(size_t done, size_t total, Clock::duration taken);

 private:
  void write(const std::string& bytes) const;

  bool shown_;
  bool held_ = false;
  bool drawn_ = false;
  size_t total_ = 0;
  size_t done_ = 0;
  Clock::time_point start_;
  Clock::time_point lastDrawn_{};
};

}  // namespace host
