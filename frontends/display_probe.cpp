/*
 * Finds out whether a display server accepts a connection, by connecting and closing at once
 * without sending anything. ProbeDisplayServer tries DISPLAY first and WAYLAND_DISPLAY only if
 * that fails. Both routes end in ConnectLocal or ConnectTcp, which open non-blocking sockets and
 * leave the waiting and closing to Connected.
 */
#include "frontends/display_probe.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace frontends {

namespace {

// Waits up to `limit` for a non-blocking connect to finish; closes fd.
bool Connected(int fd, int result, std::chrono::milliseconds limit) {
  // errno is still the one connect left, so no other call may come between. Any failure but
  // EINPROGRESS counts as no answer at once.
  if (result != 0 && errno == EINPROGRESS) {
    struct pollfd out {fd, POLLOUT, 0};
    int error = 0;
    socklen_t size = sizeof error;
    // A socket also becomes writable when its connect has failed, so poll alone proves nothing;
    // SO_ERROR tells the two apart.
    result = poll(&out, 1, static_cast<int>(limit.count())) == 1 &&
                     getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0
                 ? 0
                 : -1;
  }
  close(fd);
  return result == 0;
}

bool ConnectLocal(const std::string& path, bool abstract, std::chrono::milliseconds limit) {
  struct sockaddr_un address {};
  address.sun_family = AF_UNIX;
  size_t offset = abstract ? 1 : 0;  // an abstract name begins with a zero byte
  // One byte of sun_path always stays free, and the zeroed structure makes it the terminator of a
  // file path.
  if (path.size() + offset >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path + offset, path.data(), path.size());
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  // In an abstract name every byte within the length counts, so the length must end with the name
  // and not cover the zeros after it.
  auto length = static_cast<socklen_t>(offsetof(struct sockaddr_un, sun_path) + offset + path.size());
  return Connected(fd, connect(fd, reinterpret_cast<struct sockaddr*>(&address), length), limit);
}

bool ConnectTcp(const std::string& host, int port, std::chrono::milliseconds limit) {
  struct addrinfo hints {};
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_NUMERICSERV;
  struct addrinfo* found = nullptr;
  if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0) return false;
  bool ok = false;
  // A host may resolve to several addresses; they are tried in turn until one connects, and a
  // family without a socket is passed over.
  for (struct addrinfo* a = found; a && !ok; a = a->ai_next) {
    int fd = socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
    if (fd >= 0) ok = Connected(fd, connect(fd, a->ai_addr, a->ai_addrlen), limit);
  }
  freeaddrinfo(found);
  return ok;
}

bool WaylandAnswers(std::chrono::milliseconds limit) {
  const char* name = std::getenv("WAYLAND_DISPLAY");
  if (!name || !*name) return false;
  std::string path = name;
  // A name without a leading slash is relative to XDG_RUNTIME_DIR, so "wayland-0" cannot be tried
  // when that is unset.
  if (path[0] != '/') {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || !*runtime) return false;
    path = std::string(runtime) + "/" + path;
  }
  return ConnectLocal(path, false, limit);
}

bool XAnswers(const std::string& display, std::chrono::milliseconds limit) {
  XAddress address;
  if (!ParseXDisplay(display, address)) return false;
  // A local server may listen on the abstract name, the socket file or both, so the second is
  // tried when the first fails.
  if (!address.path.empty())
    return ConnectLocal(address.path, true, limit) || ConnectLocal(address.path, false, limit);
  return ConnectTcp(address.host, address.port, limit);
}

}  // namespace

bool ParseXDisplay(const std::string& display, XAddress& address) {
  // The last colon is taken, so colons inside the host part stay with the host.
  size_t colon = display.rfind(':');
  if (colon == std::string::npos || colon + 1 >= display.size()) return false;
  std::string host = display.substr(0, colon);
  size_t digits = colon + 1;
  while (digits < display.size() && display[digits] >= '0' && display[digits] <= '9') ++digits;
  // At least one and at most five digits may follow the colon, which keeps atoi within int; after
  // them only the end or a "." is accepted. In "host:10.0" the number is 10 and the port 6010.
  if (digits == colon + 1 || digits - colon > 6 || (digits < display.size() && display[digits] != '.')) return false;
  int number = std::atoi(display.c_str() + colon + 1);
  // ":0" and "unix:0" both give the socket path ending in X0. address is written only on the
  // branches that succeed.
  if (host.empty() || host == "unix") {
    address.path = "/tmp/.X11-unix/X" + std::to_string(number);
  } else if (host.find('/') == std::string::npos) {
    address.host = host;
    address.port = 6000 + number;
  } else {
    return false;
  }
  return true;
}

DisplayServer ProbeDisplayServer(std::chrono::milliseconds limit) {
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if (x && *x && XAnswers(x, limit)) return {"x11", std::string("DISPLAY=") + x, ""};
  // wayland cannot be null here, as WaylandAnswers returns true only when the same variable is set
  // and not empty.
  if (WaylandAnswers(limit)) return {"wayland", std::string("WAYLAND_DISPLAY=") + wayland, ""};
  std::string tried;
  if (x && *x) tried = std::string("DISPLAY=") + x;
  // With both variables set, the reason names them joined by " or "; with one, it stands alone.
  if (wayland && *wayland) tried += std::string(tried.empty() ? "" : " or ") + "WAYLAND_DISPLAY=" + wayland;
  if (tried.empty()) return {"", "", "no display server is set (neither DISPLAY nor WAYLAND_DISPLAY)"};
  return {"", "", "no display server answers at " + tried};
}

}  // namespace frontends
