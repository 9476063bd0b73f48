/*
 * Works out one screen row from a picture: each pixel becomes a two-bit shade, either directly or
 * through a grey level and the dither, and four shades share a byte, leftmost in the low bits.
 */
#include "tests/support/reference.h"

#include <algorithm>

namespace testing_support {

int RefGreyLevel(uint32_t rgb) {
  int r = rgb >> 16 & 255, g = rgb >> 8 & 255, b = rgb & 255;
  // White gives 7 * 255 * 10 / 357 = 50, so levels run from 0 to 50.
  return (2 * r + 3 * g + 2 * b) * 10 / 357;
}

int RefDither(int level, int row, int column) {
  static const int order[4][4] = {{16, 4, 13, 1}, {8, 12, 5, 9}, {14, 2, 15, 3}, {6, 10, 7, 11}};
  // Level 50 where the order is 1 gives 65 / 16 = 4, which min holds to 3.
  int tone = std::min(3, (level + 16 - order[row % 4][column % 4]) / 16);
  return 3 - tone;
}

namespace {

int PixelValue(const tools::BmpPicture& p, int x, int y, int ditherRow, int shownCols) {
  switch (p.bits) {
    case 1: return x < p.width ? (p.pixel(x, y) ? 0 : 3) : 3;  // padding bits are 0: black
    case 2: return x < p.width ? 3 - static_cast<int>(p.pixel(x, y)) : 3;
    case 4:
    case 8: return x < shownCols ? RefDither(RefGreyLevel(p.palette[p.pixel(x, y)]), ditherRow, x) : 0;
    default: return x < shownCols ? RefDither(RefGreyLevel(p.pixel(x, y)), ditherRow, x) : 0;
  }
}

}  // namespace

std::vector<uint8_t> RefRow(const tools::BmpPicture& p, int y, int ditherRow) {
  int cols = std::min(p.width, 640);
  std::vector<uint8_t> row((cols + 3) / 4, 0);
  for (int x = 0; x < static_cast<int>(row.size()) * 4; ++x)
    row[x / 4] |= static_cast<uint8_t>(PixelValue(p, x, y, ditherRow, cols) << (2 * (x % 4)));
  return row;
}

}  // namespace testing_support
