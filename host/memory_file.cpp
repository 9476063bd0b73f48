/*
 * Makes unnamed files in memory, appends to them, and reads them back in pieces, as a string or as
 * a mapping. A MemoryFile owns its descriptor and a MappedBytes its mapping; moving either leaves
 * the source empty, so each is released once. Reads and writes give their own offsets and do not
 * move the file position.
 */
#include "host/memory_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

namespace host {

namespace {

constexpr size_t Piece = 1 << 16;
constexpr int AboveWorkers = 10;

}  // namespace

int MovedAbove(int fd) {
  int moved = fcntl(fd, F_DUPFD_CLOEXEC, AboveWorkers);
  // close may change errno, and Make reads it afterwards for its reason.
  int error = errno;
  close(fd);
  errno = error;
  return moved;
}

std::optional<MemoryFile> MemoryFile::Make(const char* name, std::string& why) {
  int made = memfd_create(name, MFD_CLOEXEC);
  int fd = made < 0 ? -1 : MovedAbove(made);
  if (fd < 0) {
    why = std::strerror(errno);
    return std::nullopt;
  }
  return MemoryFile(fd);
}

MemoryFile& MemoryFile::operator=(MemoryFile&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) close(fd_);
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

MemoryFile::~MemoryFile() {
  if (fd_ >= 0) close(fd_);
}

bool MemoryFile::append(std::string_view bytes) const {
  off_t at = static_cast<off_t>(SizeOf(fd_));
  while (!bytes.empty()) {
    ssize_t put = pwrite(fd_, bytes.data(), bytes.size(), at);
    if (put < 0 && errno == EINTR) continue;
    // A short write is no failure: the loop goes on with the rest, further along.
    if (put <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(put));
    at += put;
  }
  return true;
}

// 150,000 bytes reach sink as 65,536, 65,536 and 18,928. A sink that refuses still has the whole
// range let go, but a failed read returns before that.
bool MemoryFile::take(uint64_t from, uint64_t to, const std::function<bool(std::string_view)>& sink) const {
  char piece[Piece];
  bool whole = true;
  for (uint64_t at = from; at < to && whole;) {
    ssize_t got = pread(fd_, piece, static_cast<size_t>(std::min<uint64_t>(Piece, to - at)), static_cast<off_t>(at));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    whole = sink(std::string_view(piece, static_cast<size_t>(got)));
    at += static_cast<uint64_t>(got);
  }
  if (to > from)
    fallocate(fd_, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, static_cast<off_t>(from), static_cast<off_t>(to - from));
  return whole;
}

std::optional<std::string> ReadAt(int fd, uint64_t from, uint64_t size) {
  std::string bytes(size, '\0');
  for (uint64_t have = 0; have < size;) {
    ssize_t got = pread(fd, bytes.data() + have, size - have, static_cast<off_t>(from + have));
    if (got < 0 && errno == EINTR) continue;
    // Zero means the file ended before size bytes were read.
    if (got <= 0) return std::nullopt;
    have += static_cast<uint64_t>(got);
  }
  return bytes;
}

std::optional<MappedBytes> MappedBytes::Map(int fd, uint64_t from, uint64_t size) {
  if (size == 0) return MappedBytes(nullptr, 0, {});
  // The first test catches a sum that wraps around; the second matters because touching mapped
  // pages past the file's end raises SIGBUS.
  if (from + size < from || SizeOf(fd) < from + size) return std::nullopt;
  uint64_t page = static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
  // mmap needs an offset on a page boundary. With 4096-byte pages, 100 bytes from 5000 map 1004
  // bytes from 4096, and the view starts 904 bytes in.
  uint64_t start = from - from % page;
  size_t mapSize = static_cast<size_t>(from + size - start);
  void* map = mmap(nullptr, mapSize, PROT_READ, MAP_SHARED, fd, static_cast<off_t>(start));
  if (map == MAP_FAILED) return std::nullopt;
  return MappedBytes(map, mapSize, std::string_view(static_cast<const char*>(map) + (from - start), size));
}

MappedBytes::~MappedBytes() {
  if (map_) munmap(map_, mapSize_);
}

uint64_t SizeOf(int fd) {
  struct stat facts {};
  return fstat(fd, &facts) == 0 ? static_cast<uint64_t>(facts.st_size) : 0;
}

}  // namespace host
