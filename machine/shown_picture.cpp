/*
 * Reads a BMP's dimensions from its header, and finds which row of a picture in memory stands at
 * the top of the screen. The search compares the 240 screen rows with each far block whose size
 * suits the picture's width, starting at the row found before.
 */
#include "machine/shown_picture.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace machine {

namespace {

constexpr int32_t Rows = 240;       // rows shown
constexpr size_t Stride = 256;      // bytes from one screen row to the next
constexpr int32_t MaxRowBytes = 160;

// A two-byte value is sign-extended, so FFFFh gives -1.
int32_t Little(const unsigned char* p, int bytes) {
  uint32_t value = 0;
  for (int i = bytes - 1; i >= 0; --i) value = value << 8 | p[i];
  return bytes == 2 ? static_cast<int16_t>(value) : static_cast<int32_t>(value);
}

bool MatchesAt(const uint8_t* screen, const uint8_t* block, size_t rowBytes, int32_t first) {
  for (int32_t row = 0; row < Rows; ++row)
    if (std::memcmp(screen + row * Stride, block + static_cast<size_t>(first + row) * rowBytes, rowBytes) != 0)
      return false;
  return true;
}

}  // namespace

void ReadPictureSize(const std::string& hostPath, int32_t& width, int32_t& height) {
  width = height = 0;
  unsigned char header[26] = {};
  std::ifstream in(hostPath, std::ios::binary);
  if (!in.read(reinterpret_cast<char*>(header), sizeof header) || header[0] != 'B' || header[1] != 'M') return;
  bool core = Little(header + 14, 4) == 12;  // the old 12-byte header has 16-bit sizes
  width = core ? Little(header + 18, 2) : Little(header + 18, 4);
  height = core ? Little(header + 20, 2) : Little(header + 22, 4);
  // The absolute value of INT32_MIN does not fit in 32 bits, so such a header counts as having no
  // size.
  if (width == INT32_MIN || height == INT32_MIN) width = height = 0;
  width = std::abs(width);
  height = std::abs(height);
}

int32_t FirstRowShown(const uint8_t* screen, const std::map<void*, size_t>& farBlocks, int32_t width,
                      int32_t previous) {
  // Four pixels a byte, rounded up: width 321 gives 81 bytes, and widths past 640 compare only
  // 160.
  size_t rowBytes = static_cast<size_t>((std::min(width, MaxRowBytes * 4) + 3) / 4);
  if (rowBytes == 0) return previous;
  for (const auto& [address, size] : farBlocks) {
    // A candidate holds whole rows and more than 240 of them, so last is at least 1.
    if (size % rowBytes != 0 || size / rowBytes <= static_cast<size_t>(Rows)) continue;
    const auto* block = static_cast<const uint8_t*>(address);
    auto last = static_cast<int32_t>(size / rowBytes) - Rows;
    // Outward from the previous row: a scroll moves a few rows at a time.
    int32_t from = std::clamp(previous, 0, last);
    // From row 10 the order is 10, 11, 9, 12, 8; running to last reaches both ends from any start.
    for (int32_t distance = 0; distance <= last; ++distance) {
      if (from + distance <= last && MatchesAt(screen, block, rowBytes, from + distance)) return from + distance;
      if (distance && from - distance >= 0 && MatchesAt(screen, block, rowBytes, from - distance))
        return from - distance;
    }
  }
  return previous;
}

}  // namespace machine
