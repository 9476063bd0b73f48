// The host's own lines on standard error, each "pexlo: NAME: reason": held
// while a front-end draws over the terminal and written once it is put back.
#pragma once

#include <string>
#include <vector>

#include "host/progress.h"

namespace host {

class HostMessages {
 public:
  // visible: control characters are shown as escapes (standard error is a
  // terminal); utf8: the text is UTF-8.
  HostMessages(bool visible, bool utf8) : visible_(visible), utf8_(utf8) {}
  HostMessages(const HostMessages&) = delete;
  HostMessages& operator=(const HostMessages&) = delete;
  ~HostMessages() { release(); }

  // One line; "pexlo: " and the line end are added.
  void say(const std::string& text);
  void hold() { holding_ = true; }
  void release();
  // The progress line that each line erases first.
  void setProgress(Progress* progress) { progress_ = progress; }

 private:
  void write(const std::string& text) const;

  bool visible_;
  bool utf8_;
  bool holding_ = false;
  Progress* progress_ = nullptr;
  std::vector<std::string> held_;
};

}  // namespace host
