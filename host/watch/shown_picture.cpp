#include "machine/shown_picture.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "bmp/bmp_rule.h"

namespace machine {

namespace {

constexpr int32_t Rows = 240;       // rows shown
constexpr size_t Stride = 256;      // bytes from one screen row to the next
constexpr int32_t MaxShownRowBytes = 160;

bool MatchesAt(const uint8_t* screen, const uint8_t* block, size_t rowBytes, int32_t first) {
  for (int32_t row = 0; row < Rows; ++row)
    if (std::memcmp(screen + row * Stride, block + static_cast<size_t>(first + row) * rowBytes, rowBytes) != 0)
      return false;
  return true;
}

}  // namespace

void ReadPictureSize(const std::string& hostPath, int32_t& width, int32_t& height) {
  width = height = 0;
  char head[BmpFileHeaderSize + CoreInfoSize] = {};
  std::ifstream in(hostPath, std::ios::binary);
  if (!in.read(head, sizeof head) ||
      !BmpStoredSize(reinterpret_cast<const uint8_t*>(head), sizeof head, width, height))
    return;
  if (width == INT32_MIN || height == INT32_MIN) width = height = 0;
  width = std::abs(width);
  height = std::abs(height);
}

int32_t FirstRowShown(const uint8_t* screen, const std::map<void*, size_t>& farBlocks, int32_t width,
                      int32_t previous) {
  size_t rowBytes = static_cast<size_t>((std::min(width, MaxShownRowBytes * 4) + 3) / 4);
  if (rowBytes == 0) return previous;
  for (const auto& [address, size] : farBlocks) {
    if (size % rowBytes != 0 || size / rowBytes <= static_cast<size_t>(Rows)) continue;
    const auto* block = static_cast<const uint8_t*>(address);
    auto last = static_cast<int32_t>(size / rowBytes) - Rows;
    // Outward from the previous row: a scroll moves a few rows at a time.
    int32_t from = std::clamp(previous, 0, last);
    for (int32_t distance = 0; distance <= last; ++distance) {
      if (from + distance <= last && MatchesAt(screen, block, rowBytes, from + distance)) return from + distance;
      if (distance && from - distance >= 0 && MatchesAt(screen, block, rowBytes, from - distance))
        return from - distance;
    }
  }
  return previous;
}

}  // namespace machine
