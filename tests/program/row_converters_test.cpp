#include "bmp/row_converters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "bmp/grey.h"
#include "tests/support/reference.h"

namespace {

using testing_support::RefDither;
using testing_support::RefGreyLevel;

// A colour (0xRRGGBB) whose weighted sum 2 red + 3 green + 2 blue is sum,
// or the next one a colour has (no colour has 1 or 1784).
uint32_t ColourOfSum(int sum) {
  if (sum == 1 || sum == GreySums - 2) ++sum;
  int green = sum % 2, half = (sum - 3 * green) / 2;
  while (half > 510) green += 2, half -= 3;
  int red = half > 255 ? 255 : half, blue = half - red;
  return static_cast<uint32_t>(red << 16 | green << 8 | blue);
}

// The depths every other test, tool and benchmark takes from the table.
TEST(RowConverters, TheDepthTableHoldsTheFiveShownDepths) {
  const uint16_t bits[] = {1, 2, 4, 8, 24}, entries[] = {2, 4, 16, 256, 0};
  const bool dithered[] = {false, false, true, true, true};
  for (int i = 0; i < BmpDepthCount; ++i) {
    EXPECT_EQ(BmpDepths[i].bits, bits[i]);
    EXPECT_EQ(BmpDepths[i].paletteEntries, entries[i]) << bits[i];
    EXPECT_EQ(BmpDepths[i].dithered, dithered[i]) << bits[i];
    EXPECT_EQ(FindBmpDepth(bits[i]), &BmpDepths[i]);
    EXPECT_NE(FindRowConverter(bits[i]), nullptr) << bits[i];
    EXPECT_NE(FindBmpConverter(bits[i]), nullptr) << bits[i];
  }
  EXPECT_EQ(FindRowConverter(24), &ConvertRow24);
  EXPECT_EQ(FindBmpConverter(24), &ConvertBmp24);
  for (uint16_t refused : {0, 3, 16, 32, 0xFFFF}) {
    EXPECT_EQ(FindBmpDepth(refused), nullptr) << refused;
    EXPECT_EQ(FindRowConverter(refused), nullptr) << refused;
    EXPECT_EQ(FindBmpConverter(refused), nullptr) << refused;
  }
}

// Every weighted sum at every cell of the dither, and rows that end inside
// a screen byte, against the rules worked out pixel by pixel.
TEST(RowConverters, TwentyFourBitsGiveEverySumItsToneAtEveryCell) {
  for (int cols : {640, 637, 5, 1}) {
    for (int shift = 0; shift < 4; ++shift) {
      for (int first = -shift; first < GreySums; first += cols) {
        std::vector<uint8_t> src(3 * cols);
        std::vector<uint32_t> colours(cols);
        for (int i = 0; i < cols; ++i) {
          colours[i] = ColourOfSum(std::clamp(first + i, 0, GreySums - 1));
          for (int k = 0; k < 3; ++k) src[3 * i + k] = static_cast<uint8_t>(colours[i] >> (8 * k));
        }
        for (int row = 0; row < 4; ++row) {
          std::vector<uint8_t> dst((cols + 3) / 4, 0xA5);
          ConvertRow24(src.data(), dst.data(), cols, row + 4);
          for (size_t j = 0; j < dst.size(); ++j) {
            int expected = 0;
            for (int c = 0; c < 4; ++c) {
              int x = static_cast<int>(4 * j) + c;
              if (x < cols) expected |= RefDither(RefGreyLevel(colours[x]), row, x) << (2 * c);
            }
            ASSERT_EQ(dst[j], expected) << cols << " columns, first sum " << first << ", row " << row << ", byte " << j;
          }
        }
      }
    }
  }
}

}  // namespace
