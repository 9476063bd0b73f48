// Writes BMP files of every depth and header size, for the sample pictures,
// the tests and the benchmarks.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tools {

struct BmpPicture {
  int32_t width = 0;
  int32_t height = 0;              // rows; stored bottom row first unless topDown
  uint16_t bits = 24;              // 1, 2, 4, 8, 16, 24 or 32
  uint32_t infoSize = 40;          // 40, 108 or 124
  bool topDown = false;            // negative biHeight
  uint32_t compression = 0;
  std::vector<uint32_t> palette;   // 0xRRGGBB; 2^bits entries for depths up to 8
  // The pixel at column x of row y (0 the top row): a palette index, or 0xRRGGBB.
  std::function<uint32_t(int32_t x, int32_t y)> pixel;
};

std::vector<uint8_t> EncodeBmp(const BmpPicture& picture);
bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes);

// A palette of n greys from black to white.
std::vector<uint32_t> GreyPalette(int n);

}  // namespace tools
