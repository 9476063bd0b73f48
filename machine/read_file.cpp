#include "machine/read_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "machine/cookie_file.h"

namespace machine {

namespace {

struct Read {
  int fd;
  off64_t position = 0;
  std::vector<char> held;  // the file's first bytes, read as it opened
};

ssize_t ReadAt(int fd, char* data, size_t size, off64_t at) {
  ssize_t n;
  do n = ::pread(fd, data, size, at);
  while (n < 0 && errno == EINTR);
  return n;
}

ssize_t ReadNext(void* cookie, char* data, size_t size) {
  auto& file = *static_cast<Read*>(cookie);
  if (file.position < static_cast<off64_t>(file.held.size())) {
    size_t n = std::min(size, file.held.size() - static_cast<size_t>(file.position));
    std::memcpy(data, file.held.data() + file.position, n);
    file.position += static_cast<off64_t>(n);
    return static_cast<ssize_t>(n);
  }
  ssize_t n = ReadAt(file.fd, data, size, file.position);
  if (n > 0) file.position += n;
  return n;
}

ssize_t NoWrite(void*, const char*, size_t) {
  errno = EBADF;
  return -1;
}

// The end is the host file's as it stands now, told without moving the
// descriptor's own offset, which others may read at.
int Seek(void* cookie, off64_t* offset, int whence) {
  auto& file = *static_cast<Read*>(cookie);
  off64_t base = file.position;
  if (whence == SEEK_SET) base = 0;
  if (whence == SEEK_END) {
    struct stat facts {};
    if (::fstat(file.fd, &facts) != 0) return -1;
    base = facts.st_size;
  }
  if (*offset < -base || *offset > std::numeric_limits<off64_t>::max() - base) {
    errno = EINVAL;
    return -1;
  }
  file.position = base + *offset;
  *offset = file.position;
  return 0;
}

int Close(void* cookie) {
  std::unique_ptr<Read> file(static_cast<Read*>(cookie));
  return ::close(file->fd);
}

// The first n bytes, fewer only at the end (or where a read fails: the
// rest is then read when asked for).
void Hold(Read& file, size_t n) {
  file.held.resize(n);
  size_t have = 0;
  while (have < n) {
    ssize_t got = ReadAt(file.fd, file.held.data() + have, n - have, static_cast<off64_t>(have));
    if (got <= 0) break;
    have += static_cast<size_t>(got);
  }
  file.held.resize(have);
}

}  // namespace

FILE* ReadFile(int fd, off_t size, const char* mode, std::string_view* head) {
  auto cookie = std::make_unique<Read>(Read{fd, 0, {}});
  if (size > 0 && size <= WholeReadLimit)
    Hold(*cookie, static_cast<size_t>(size));
  else if (head)
    Hold(*cookie, OpenedHeadSize);
  if (head) *head = std::string_view(cookie->held.data(), std::min(cookie->held.size(), OpenedHeadSize));
  return CookieFile(std::move(cookie), fd, mode, {ReadNext, NoWrite, Seek, Close});
}

}  // namespace machine
