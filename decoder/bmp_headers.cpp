/*
 * Sizes the file and writes its headers byte by byte, low byte first, so that neither the host's
 * byte order nor the alignment of out matters.
 */
#include "decoder/bmp_headers.h"

#include <cstring>

#include "bmp/bmp_rule.h"

namespace decoder {

namespace {

void Put16(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
void Put32(uint8_t* p, uint32_t v) {
  Put16(p, v & 0xFFFF);
  Put16(p + 2, v >> 16);
}

constexpr int WidestMade = WidestBmp(24);

}  // namespace

// Rounds up to a multiple of four: width 5 needs 15 bytes, and 18 with its two low bits cleared
// gives 16.
uint64_t BmpRowBytes(int width) { return (static_cast<uint64_t>(width) * 3 + 3) & ~uint64_t{3}; }

uint64_t BmpFileSize(int width, int height) {
  return BmpHeadersSize + BmpRowBytes(width) * static_cast<uint64_t>(height);
}

void WriteBmpHeaders(int width, int height, uint8_t* out) {
  uint64_t image = BmpRowBytes(width) * static_cast<uint64_t>(height);
  // Fields not set below stay zero, among them the compression, where zero means uncompressed
  // pixels.
  std::memset(out, 0, BmpHeadersSize);
  out[0] = 'B';
  out[1] = 'M';
  Put32(out + 2, static_cast<uint32_t>(BmpHeadersSize + image));
  Put32(out + 10, BmpHeadersSize);
  uint8_t* info = out + 14;
  Put32(info, 40);
  Put32(info + 4, static_cast<uint32_t>(width));
  // A positive height marks the rows as stored bottom-up.
  Put32(info + 8, static_cast<uint32_t>(height));
  Put16(info + 12, 1);
  Put16(info + 14, 24);
  Put32(info + 20, static_cast<uint32_t>(image));
  Put32(info + 24, 2835);  // 72 dots an inch
  Put32(info + 28, 2835);
}

int MadeWidth(int width) { return width < WidestMade ? width : WidestMade; }

}  // namespace decoder
