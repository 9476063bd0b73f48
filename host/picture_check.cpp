#include "host/picture_check.h"

#include <cstdint>
#include <string>

#include "host/picture_formats.h"

namespace host {

namespace {

constexpr size_t HeadersSize = 54;  // the BMP file header and information header
constexpr const char* ConvertHint =
    " (--decode shows it; convert IN -compress none BMP3:OUT.bmp makes one the handheld shows)";

uint32_t U32(const std::string& b, size_t at) {
  auto byte = [&](size_t i) { return static_cast<uint32_t>(static_cast<unsigned char>(b[at + i])); };
  return byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24;
}
uint16_t U16(const std::string& b, size_t at) { return static_cast<uint16_t>(U32(b, at) & 0xFFFF); }

std::string CompressionName(uint32_t compression) {
  switch (compression) {
    case 1: return "RLE compression (8 bits)";
    case 2: return "RLE compression (4 bits)";
    case 3: return "bit-field compression";
    case 4: return "JPEG compression";
    case 5: return "PNG compression";
    case 6: return "alpha bit-field compression";
    default: return "compression " + std::to_string(compression);
  }
}

std::string Refused(const std::string& what, bool convertible) {
  return "a BMP picture with " + what + ", which the handheld does not show" + (convertible ? ConvertHint : "");
}

std::string BmpRefusal(const std::string& h) {
  if (h.size() < HeadersSize || h[0] != 'B' || h[1] != 'M') return "not a BMP picture";
  uint32_t infoSize = U32(h, 14);
  auto width = static_cast<int32_t>(U32(h, 18));
  auto height = static_cast<int32_t>(U32(h, 22));
  uint16_t bits = U16(h, 28);
  uint32_t compression = U32(h, 30);
  if (infoSize == 12) return Refused("an OS/2 header", true);
  if (infoSize < 40 || infoSize > 124) return Refused("a header of " + std::to_string(infoSize) + " bytes", true);
  if (compression != 0) return Refused(CompressionName(compression), true);
  if (width < 0) return Refused("a negative width", false);
  if (height == INT32_MIN) return Refused("a height of -2147483648", false);
  if (bits != 1 && bits != 2 && bits != 4 && bits != 8 && bits != 24)
    return Refused(std::to_string(bits) + " bits a pixel", bits == 16 || bits == 32);
  int64_t rowBytes = ((static_cast<int64_t>(width) * bits + 7) / 8 + 3) & ~int64_t{3};
  if (rowBytes == 0) return Refused("a width of 0", false);
  if (rowBytes > 65532) return Refused("rows of " + std::to_string(rowBytes) + " bytes, more than 65532", false);
  return "";
}

}  // namespace

std::string RefusalOfHead(const std::string& head, bool mgg) {
  if (mgg) return head.size() < 4 || U16(head, 0) != 256 ? "not an MGG picture" : "";
  return BmpRefusal(head);
}

std::string RefusalOf(int fd, bool mgg) { return RefusalOfHead(HeadOf(fd, mgg ? 4 : HeadersSize), mgg); }

}  // namespace host
