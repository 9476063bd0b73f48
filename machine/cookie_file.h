// A standard file over a cookie of the machine's own that reads or writes a
// host descriptor: the file's close frees the cookie and closes the
// descriptor; a file that cannot be made closes the descriptor at once.
#pragma once

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>

namespace machine {

template <class Cookie>
FILE* CookieFile(std::unique_ptr<Cookie> cookie, int fd, const char* mode, cookie_io_functions_t io) {
  FILE* file = fopencookie(cookie.get(), mode, io);
  if (!file) {
    int error = errno;
    ::close(fd);
    errno = error;
    return nullptr;
  }
  cookie.release();
  return file;
}

}  // namespace machine
