/*
 * Writes a line at once, or keeps it in order until release, which the destructor also calls.
 * Prefix, text and line end go out in a single fwrite, then a flush.
 */
#include "host/messages.h"

#include <cstdio>

#include "host/visible_text.h"

namespace host {

void HostMessages::say(const std::string& text) {
  if (holding_) {
    held_.push_back(text);
  } else {
    write(text);
  }
}

void HostMessages::release() {
  holding_ = false;
  for (const std::string& text : held_) write(text);
  held_.clear();
}

void HostMessages::write(const std::string& text) const {
  if (progress_) progress_->erase();
  std::string line = "pexlo: " + (visible_ ? VisibleLine(text, utf8_) : text) + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

}  // namespace host
