#include "decoder/showable_bmp.h"

#include <climits>

namespace decoder {

namespace {

uint32_t U32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0] | p[1] << 8 | p[2] << 16) | static_cast<uint32_t>(p[3]) << 24;
}

}  // namespace

bool ShowsAsStored(const uint8_t* head, size_t size, bool within) {
  if (size < BmpHeadBytes || head[0] != 'B' || head[1] != 'M') return false;
  const uint8_t* info = head + 14;
  uint32_t infoSize = U32(info);
  int32_t width = static_cast<int32_t>(U32(info + 4));
  int32_t height = static_cast<int32_t>(U32(info + 8));
  unsigned bits = info[14] | info[15] << 8;
  uint32_t compression = U32(info + 16);
  bool known = infoSize >= 40 && infoSize <= 124 && compression == 0 && width >= 0 && height != INT_MIN &&
               (bits == 1 || bits == 2 || bits == 4 || bits == 8 || bits == 24);
  if (!known) return false;
  int64_t rows = height < 0 ? -static_cast<int64_t>(height) : height;
  return !within || (width <= 640 && rows <= 240);
}

}  // namespace decoder
