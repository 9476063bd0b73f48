#include "host/picture_formats.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "platform/handheld.h"

namespace host {

namespace {

bool BeginsWith(std::string_view head, std::string_view mark, size_t at = 0) {
  return head.size() >= at + mark.size() && head.substr(at, mark.size()) == mark;
}

// An ISO base media file whose brand is one of HEIF's or AVIF's.
bool IsHeif(std::string_view head) {
  if (!BeginsWith(head, "ftyp", 4) || head.size() < 12) return false;
  std::string_view brand = head.substr(8, 4);
  for (std::string_view heif : {"heic", "heix", "hevc", "hevx", "heim", "heis", "mif1", "msf1", "avif", "avis"})
    if (brand == heif) return true;
  return false;
}

// A portable bitmap, grey map or pixmap: "P1" to "P7" and a space.
bool IsNetpbm(std::string_view head) {
  return head.size() >= 3 && head[0] == 'P' && head[1] >= '1' && head[1] <= '7' &&
         (head[2] == ' ' || head[2] == '\n' || head[2] == '\r' || head[2] == '\t');
}

}  // namespace

std::string HeadOf(int fd, size_t n) {
  std::string bytes(n, '\0');
  size_t have = 0;
  while (have < n) {
    ssize_t got = ::pread(fd, bytes.data() + have, n - have, static_cast<off_t>(have));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    have += static_cast<size_t>(got);
  }
  bytes.resize(have);
  return bytes;
}

std::string HeadOf(const std::filesystem::path& path, size_t n) {
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return {};
  std::string head = HeadOf(fd, n);
  ::close(fd);
  return head;
}

bool IsBmpHead(std::string_view head) { return BeginsWith(head, "BM"); }

bool IsMggHead(std::string_view head) {
  return head.size() >= 2 && (static_cast<uint8_t>(head[0]) | static_cast<uint8_t>(head[1]) << 8) == MggMark;
}

std::optional<std::string_view> OtherFormatOf(std::string_view head) {
  using namespace std::string_view_literals;
  if (BeginsWith(head, "\xFF\xD8\xFF"sv)) return "JPEG";
  if (BeginsWith(head, "\x89PNG\r\n\x1A\n"sv)) return "PNG";
  if (BeginsWith(head, "GIF87a") || BeginsWith(head, "GIF89a")) return "GIF";
  if (BeginsWith(head, "RIFF") && BeginsWith(head, "WEBP", 8)) return "WebP";
  if (BeginsWith(head, "II*\0"sv) || BeginsWith(head, "MM\0*"sv) || BeginsWith(head, "II+\0"sv) ||
      BeginsWith(head, "MM\0+"sv))
    return "TIFF";
  if (IsHeif(head)) return "HEIF";
  if (BeginsWith(head, "\xFF\x0A"sv) || BeginsWith(head, "\0\0\0\x0CJXL \r\n\x87\n"sv)) return "JPEG XL";
  if (BeginsWith(head, "\0\0\0\x0CjP  \r\n\x87\n"sv) || BeginsWith(head, "\xFF\x4F\xFF\x51"sv)) return "JPEG 2000";
  if (BeginsWith(head, "#?RADIANCE") || BeginsWith(head, "#?RGBE")) return "Radiance";
  if (IsNetpbm(head)) return "Netpbm";
  return std::nullopt;
}

}  // namespace host
