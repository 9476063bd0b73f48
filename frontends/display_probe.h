// Whether a display server answers, asked before any display library is
// started, so that a missing or dead server costs a short timeout rather
// than a hang or a library's messages on the terminal.
#pragma once

#include <chrono>
#include <string>

namespace frontends {

struct DisplayServer {
  std::string driver;  // "x11" or "wayland" when one answered, else empty
  std::string name;    // the one that answered, as "DISPLAY=:0"
  std::string why;     // when none answered: what was tried
};

// Tries WAYLAND_DISPLAY's socket and DISPLAY's X server, each for at most `limit`.
DisplayServer ProbeDisplayServer(std::chrono::milliseconds limit = std::chrono::milliseconds(500));

// The socket an X display name such as ":0", "unix:1.0" or "host:10" names:
// a path for a local server, else host and TCP port; false when it is no
// display name.
struct XAddress {
  std::string path;  // a local server's socket
  std::string host;  // a remote server's host, with port
  int port = 0;
};
bool ParseXDisplay(const std::string& display, XAddress& address);

}  // namespace frontends
