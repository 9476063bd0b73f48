// The terminal as the terminal front-end holds it: in raw mode and on its
// alternate screen from the start to the end, and put back as it was on every
// way out (a signal included) and while the process is stopped (Ctrl-Z).
// One session at a time: signal handlers reach it.
#pragma once

#include <string_view>

namespace frontends {

class TerminalSession {
 public:
  TerminalSession();
  ~TerminalSession();
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  // Writes to the terminal; a stop asked for meanwhile waits until the write
  // is whole. Nothing is written while the terminal is put back.
  void write(std::string_view bytes) const;
  // Whether the front-end may draw and read keys now: after a stop, once the
  // process is continued in the foreground, raw mode and the alternate screen
  // come back first.
  bool ready() const;
  // True once after the terminal came back: the whole screen must be drawn.
  bool takeRedraw() const;
  // A kitty picture stands on the screen: it is deleted when the terminal is put back.
  void kittyShown() const;
};

}  // namespace frontends
