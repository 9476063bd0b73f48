/*
 * Keeps one line on standard error with the number of pictures done, redrawn in place. advance
 * counts every picture but draws only when a redraw is due; hold erases the line and keeps it away
 * while the counting goes on.
 */
#include "host/progress.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace host {

namespace {

constexpr std::chrono::seconds Silence{1};                  // a run shorter than this says nothing
constexpr std::chrono::milliseconds Redraw{100};            // the line is drawn at most this often
constexpr const char* EraseLine = "\r\033[K";               // to the line's start, the line cleared

}  // namespace

std::string Progress::LineOf(size_t done, size_t total, Clock::duration taken) {
  // Tenths are cut, not rounded: 1290 ms shows as 1.2 s.
  auto tenths = std::chrono::duration_cast<std::chrono::milliseconds>(taken).count() / 100;
  return "pexlo: " + std::to_string(done) + " of " + std::to_string(total) + " pictures, " +
         std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " s";
}

void Progress::advance() {
  ++done_;
  if (!shown_ || held_ || total_ < 2 || done_ > total_) return;
  Clock::time_point now = Clock::now();
  // After an erase drawn_ is false, so the next advance may draw without waiting for Redraw.
  if (now - start_ < Silence || (drawn_ && now - lastDrawn_ < Redraw)) return;
  lastDrawn_ = now;
  drawn_ = true;
  write(EraseLine + LineOf(done_, total_, now - start_));
}

void Progress::erase() {
  if (!drawn_) return;
  drawn_ = false;
  write(EraseLine);
}

void Progress::hold(bool held) {
  if (held) erase();
  held_ = held;
}

void Progress::write(const std::string& bytes) const {
  // The write below bypasses stdio, so text still buffered there must go out first to keep its
  // order. Short writes are continued, and an error other than an interruption drops the rest.
  std::fflush(stderr);
  for (size_t at = 0; at < bytes.size();) {
    ssize_t n = ::write(STDERR_FILENO, bytes.data() + at, bytes.size() - at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    at += static_cast<size_t>(n);
  }
}

}  // namespace host
