#include "decoder/plain_bmp_pixels.h"

#include <algorithm>
#include <span>

#include "bmp/bmp_rule.h"
#include "decoder/size_limits.h"

namespace decoder {

namespace {

using Bytes = std::span<const uint8_t>;

struct Layout {
  uint32_t offBits = 0, infoSize = 0;
  int32_t width = 0, rows = 0;
  bool topDown = false;
  unsigned bits = 0;
};

uint32_t U32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0] | p[1] << 8 | p[2] << 16) | static_cast<uint32_t>(p[3]) << 24;
}

Layout LayoutOf(const uint8_t* head) {
  Layout l;
  l.offBits = U32(head + 10);
  l.infoSize = U32(head + 14);
  l.width = static_cast<int32_t>(U32(head + 18));
  int32_t height = static_cast<int32_t>(U32(head + 22));
  l.topDown = height < 0;
  l.rows = l.topDown ? -height : height;
  l.bits = head[28] | head[29] << 8;
  return l;
}

// The bytes of the file from an offset on, up to a count; fewer, or none, past its end.
size_t Available(const Bytes& file, uint64_t offset, size_t count) {
  return offset >= file.size() ? 0 : static_cast<size_t>(std::min<uint64_t>(count, file.size() - offset));
}

// Colours of the palette entries, or of the screen's greys for 1 and 2 bits;
// entries past the end are black.
std::vector<uint32_t> Colours(const Bytes& file, const Layout& l) {
  if (l.bits == 1) return {0x000000, 0xFFFFFF};
  if (l.bits == 2) return {0x000000, 0x555555, 0xAAAAAA, 0xFFFFFF};
  std::vector<uint32_t> colours(l.bits == 24 ? 0 : 1u << l.bits, 0);
  uint64_t at = 14 + static_cast<uint64_t>(l.infoSize);
  for (uint32_t& colour : colours) {
    if (Available(file, at, 4) < 4) break;
    const uint8_t* entry = file.data() + at;
    colour = static_cast<uint32_t>(entry[2] << 16 | entry[1] << 8 | entry[0]);
    at += 4;
  }
  return colours;
}

// The rows below are read as 1, 2, 4 or 8 bits of palette index or as 24
// bits of blue, green and red: a depth the handheld comes to show in
// another form is to be read here too.
constexpr bool ReadsEveryShownDepth() {
  for (const BmpDepth& depth : BmpDepths)
    if (depth.bits != 1 && depth.bits != 2 && depth.bits != 4 && depth.bits != 8 && depth.bits != 24) return false;
  return true;
}
static_assert(ReadsEveryShownDepth(), "a depth of BmpDepths that ConvertRow does not read");

void ConvertRow(const uint8_t* in, const Layout& l, const std::vector<uint32_t>& colours, uint8_t* out) {
  for (int32_t x = 0; x < l.width; ++x, out += 3) {
    if (l.bits == 24) {
      out[0] = in[3 * x + 2], out[1] = in[3 * x + 1], out[2] = in[3 * x];
      continue;
    }
    size_t bit = static_cast<size_t>(x) * l.bits;
    unsigned index = in[bit / 8] >> (8 - l.bits - bit % 8) & ((1u << l.bits) - 1);
    uint32_t rgb = colours[index];
    out[0] = static_cast<uint8_t>(rgb >> 16), out[1] = static_cast<uint8_t>(rgb >> 8), out[2] = static_cast<uint8_t>(rgb);
  }
}

}  // namespace

bool ReadPlainBmpPixels(const uint8_t* data, size_t size, RgbPixels& pixels, std::string& reason) {
  const Bytes file(data, size);
  if (file.size() < 54) {
    reason = "cannot be read";
    return false;
  }
  Layout l = LayoutOf(file.data());
  if (l.width == 0 || l.rows == 0) {
    reason = "the picture has no pixels";
    return false;
  }
  reason = OverLimit(static_cast<uint64_t>(l.width), static_cast<uint64_t>(l.rows));
  if (!reason.empty()) return false;
  std::vector<uint32_t> colours = Colours(file, l);
  size_t rowBytes = (static_cast<size_t>(l.width) * l.bits + 31) / 32 * 4, outBytes = static_cast<size_t>(l.width) * 3;
  pixels = {l.width, l.rows, std::vector<uint8_t>(outBytes * static_cast<size_t>(l.rows))};
  uint64_t at = l.offBits;
  for (int32_t k = 0; k < l.rows && Available(file, at, rowBytes) == rowBytes; ++k, at += rowBytes) {
    int32_t y = l.topDown ? k : l.rows - 1 - k;
    ConvertRow(file.data() + at, l, colours, pixels.rgb.data() + outBytes * static_cast<size_t>(y));
  }
  return true;
}

}  // namespace decoder
