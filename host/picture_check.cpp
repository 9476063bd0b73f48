/*
 * Judges a picture by its first bytes and gives the reason it is refused, or an empty string when
 * it is not. RefusalOf picks the rule, and HeadOf reads just the bytes that rule needs. A short or
 * unreadable file arrives as a shorter string, which the rules must measure first.
 */
#include "host/picture_check.h"

#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <string>

#include "bmp/bmp_rule.h"

namespace host {

namespace {

constexpr const char* ConvertHint =
    " (--decode shows it; convert IN -compress none BMP3:OUT.bmp makes one the handheld shows)";
constexpr size_t MggHeadSize = 4;

// Up to n bytes from the start of an open file, its position left as it is.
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

std::string BmpRefusal(const std::string& head) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(head.data());
  BmpFileHeader file{};
  BmpInfoHeader info{};
  BmpVerdict verdict = DecodeBmpHead(bytes, head.size(), file, info) ? BmpVerdictOf(info) : BmpNotBmp;
  if (verdict == BmpShown) return "";
  BmpReason reason = BmpReasonOf(verdict, info);
  return std::string(reason.text) + (reason.convertible ? ConvertHint : "");
}

std::string MggRefusal(const std::string& head) {
  auto byte = [&](size_t i) { return static_cast<unsigned>(static_cast<uint8_t>(head[i])); };
  // The size test comes first, so both indexed bytes exist. The low byte leads: 00 01 gives 256
  // and passes, 01 00 gives 1 and is refused.
  return head.size() < MggHeadSize || (byte(0) | byte(1) << 8) != 256 ? "not an MGG picture" : "";
}

}  // namespace

std::string RefusalOf(int fd, bool mgg) {
  return mgg ? MggRefusal(HeadOf(fd, MggHeadSize)) : BmpRefusal(HeadOf(fd, BmpHeadSize));
}

}  // namespace host
