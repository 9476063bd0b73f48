/*
 * Makes test pictures whose pixels and colour palettes come from a fixed hash, so a picture is the
 * same in every run and a screen can be compared with rows computed from it.
 */
#include "tests/support/pictures.h"

namespace testing_support {

namespace {

uint32_t Mix(int32_t x, int32_t y) {
  // The unsigned casts make the products wrap instead of overflowing.
  uint32_t h = static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(y) * 19349663u;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  return h ^ (h >> 15);
}

std::vector<uint32_t> ColourPalette(int n) {
  std::vector<uint32_t> palette;
  for (int i = 0; i < n; ++i) palette.push_back(Mix(i, 7) & 0xFFFFFF);
  if (n >= 2) palette[0] = 0x000000, palette[n - 1] = 0xFFFFFF;
  return palette;
}

}  // namespace

tools::BmpPicture TestPicture(uint16_t bits, int32_t width, int32_t height, uint32_t infoSize) {
  tools::BmpPicture p;
  p.width = width;
  p.height = height;
  p.bits = bits;
  p.infoSize = infoSize;
  if (bits <= 8) p.palette = bits <= 2 ? tools::GreyPalette(1 << bits) : ColourPalette(1 << bits);
  // The mask keeps an index inside the palette: 4 bits give 15, the last of 16 entries. The lambda
  // holds its own copy, as it outlives this call.
  uint32_t mask = bits >= 24 ? 0xFFFFFF : (1u << bits) - 1;
  p.pixel = [mask](int32_t x, int32_t y) { return Mix(x, y) & mask; };
  return p;
}

std::vector<uint8_t> TestBmp(uint16_t bits, int32_t width, int32_t height) {
  return tools::EncodeBmp(TestPicture(bits, width, height));
}

void Put32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
  for (int b = 0; b < 4; ++b) bytes[at + b] = static_cast<uint8_t>(value >> (8 * b));
}

void Put16(std::vector<uint8_t>& bytes, size_t at, uint16_t value) {
  bytes[at] = static_cast<uint8_t>(value);
  bytes[at + 1] = static_cast<uint8_t>(value >> 8);
}

}  // namespace testing_support
