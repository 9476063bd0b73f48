/*
 * Tells picture formats apart by their first bytes. HeadOf fetches them, and the other functions
 * judge the bytes alone, whatever the file is called.
 */
#include "host/picture_formats.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "decoder/picture_formats.h"
#include "platform/handheld.h"

namespace host {

namespace {

bool BeginsWith(std::string_view head, std::string_view mark, size_t at = 0) {
  return head.size() >= at + mark.size() && head.substr(at, mark.size()) == mark;
}

}  // namespace

std::string HeadOf(int fd, size_t n) {
  std::string bytes(n, '\0');
  size_t have = 0;
  while (have < n) {
    ssize_t got = ::pread(fd, bytes.data() + have, n - have, static_cast<off_t>(have));
    if (got < 0 && errno == EINTR) continue;
    // End of file and a read error both stop the loop, and the resize below cuts off the unread
    // zeros.
    if (got <= 0) break;
    have += static_cast<size_t>(got);
  }
  bytes.resize(have);
  return bytes;
}

std::string HeadOf(const std::filesystem::path& path, size_t n) {
  // O_NONBLOCK keeps a FIFO without a writer from holding up the open; pread then fails on it and
  // the head is empty.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return {};
  std::string head = HeadOf(fd, n);
  ::close(fd);
  return head;
}

bool IsBmpHead(std::string_view head) { return BeginsWith(head, "BM"); }

bool IsMggHead(std::string_view head) {
  // The casts stop bytes from 0x80 up turning negative where char is signed, which would spoil the
  // combined value.
  return head.size() >= 2 && (static_cast<uint8_t>(head[0]) | static_cast<uint8_t>(head[1]) << 8) == MggMark;
}

std::optional<std::string_view> OtherFormatOf(std::string_view head) {
  decoder::PictureFormat format = decoder::FormatOf(reinterpret_cast<const uint8_t*>(head.data()), head.size());
  if (!format.byDefault) return std::nullopt;
  return format.name;
}

}  // namespace host
