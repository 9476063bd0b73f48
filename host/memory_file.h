// A file in memory with no name on any disk (memfd), which a worker process
// writes and this one reads back: the worker's output, its errors, its
// trace, the runs handed to it. Nothing of it can be left behind.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace host {

class MemoryFile {
 public:
  // nullopt, with the reason, when the kernel makes none.
  static std::optional<MemoryFile> Make(const char* name, std::string& why);
  MemoryFile(MemoryFile&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  MemoryFile& operator=(MemoryFile&& other) noexcept;
  ~MemoryFile();

  int fd() const { return fd_; }
  // Appends bytes at the end; false when they did not all go.
  bool append(std::string_view bytes) const;
  // The bytes from `from` to `to`, in pieces, to sink (which may refuse the
  // rest by returning false); the memory they held is then let go, the
  // file's size kept. False when the file or the sink failed.
  bool take(uint64_t from, uint64_t to, const std::function<bool(std::string_view)>& sink) const;
 private:
  explicit MemoryFile(int fd) : fd_(fd) {}
  int fd_ = -1;
};

// `size` bytes of what is open as fd, from `from`, read in place (shared
// with the file and every other process that maps them) for as long as
// this lives, with no copy of its own.
class MappedBytes {
 public:
  // nullopt when they are not all there or cannot be mapped.
  static std::optional<MappedBytes> Map(int fd, uint64_t from, uint64_t size);
  MappedBytes(MappedBytes&& other) noexcept
      : map_(std::exchange(other.map_, nullptr)), mapSize_(std::exchange(other.mapSize_, 0)), bytes_(other.bytes_) {}
  MappedBytes& operator=(MappedBytes&&) = delete;
  ~MappedBytes();
  std::string_view bytes() const { return bytes_; }

 private:
  MappedBytes(void* map, size_t mapSize, std::string_view bytes) : map_(map), mapSize_(mapSize), bytes_(bytes) {}
  void* map_ = nullptr;
  size_t mapSize_ = 0;
  std::string_view bytes_;
};

// fd moved above the descriptors a worker or decoding process is given
// (0 to 9), closed on exec, so that the child's are put in place without one
// overwriting another, whichever of them this process has closed; -1, errno
// set, when it cannot be.
int MovedAbove(int fd);

// The size of what is open as fd, or 0 when it cannot be told.
uint64_t SizeOf(int fd);
// `size` bytes of what is open as fd, from `from`; nullopt when they are not all there.
std::optional<std::string> ReadAt(int fd, uint64_t from, uint64_t size);

}  // namespace host
