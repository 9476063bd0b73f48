/*
 * Holds the grey conversions to fixed values and to rules worked out pixel by pixel. Colours
 * become levels, levels become dithered tones, and 1-bit and 2-bit pixels go straight to tones
 * without a level. In the packed results the leftmost of four pixels lies in bits 0-1.
 */
#include "bmp/grey.h"

#include <gtest/gtest.h>

#include "tests/support/reference.h"

namespace {

TEST(Grey, LevelsOfTellingColours) {
  struct Row {
    uint8_t r, g, b;
    int level;
  } rows[] = {{0, 0, 0, 0},       {255, 255, 255, 50}, {255, 0, 0, 14},     {0, 0, 255, 14},
              {0, 255, 0, 21},    {255, 255, 0, 35},   {0, 255, 255, 35},   {255, 0, 255, 28},
              {128, 128, 128, 25}, {254, 255, 255, 49}};
  // GreyLevel takes blue first. The levels agree with (2 red + 3 green + 2 blue) * 50 / 1785
  // rounded down: 254, 255, 255 sums to 1783 and gives 49.
  for (const Row& row : rows) EXPECT_EQ(GreyLevel(row.b, row.g, row.r), row.level);
}

TEST(Grey, DitherTableFollowsItsRule) {
  for (int level = 0; level < GreyLevels; ++level)
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c)
        EXPECT_EQ(DitherPixel(level, r, c), testing_support::RefDither(level, r, c)) << level << r << c;
  // Level 16 is tone 1 everywhere; level 17 raises only column 3 of row 0 to tone 2, hence 0x95.
  // From 48 on all pixels have tone 3.
  struct Row {
    int level;
    uint8_t rows[4];
  } telling[] = {{0, {0x00, 0x00, 0x00, 0x00}},  {1, {0x40, 0x00, 0x00, 0x00}},  {2, {0x40, 0x00, 0x04, 0x00}},
                 {4, {0x44, 0x00, 0x44, 0x00}},  {8, {0x44, 0x11, 0x44, 0x11}},  {15, {0x54, 0x55, 0x55, 0x55}},
                 {16, {0x55, 0x55, 0x55, 0x55}}, {17, {0x95, 0x55, 0x55, 0x55}}, {32, {0xAA, 0xAA, 0xAA, 0xAA}},
                 {47, {0xFE, 0xFF, 0xFF, 0xFF}}, {48, {0xFF, 0xFF, 0xFF, 0xFF}}, {50, {0xFF, 0xFF, 0xFF, 0xFF}}};
  for (const Row& row : telling)
    for (int r = 0; r < 4; ++r) EXPECT_EQ(DitherTable[row.level * 4 + r], row.rows[r]) << row.level;
}

TEST(Grey, DirectConversions) {
  for (int nibble = 0; nibble < 16; ++nibble) {
    int expected = 0;
    // A set bit gives tone 0 and a clear one tone 3, so nibble 8 becomes 0xFC.
    for (int c = 0; c < 4; ++c) expected |= (nibble >> (3 - c) & 1 ? 0 : 3) << (2 * c);
    EXPECT_EQ(MonoNibbleTable[nibble], expected) << nibble;
  }
  for (int byte = 0; byte < 256; ++byte) {
    int expected = 0;
    for (int c = 0; c < 4; ++c) expected |= (3 - (byte >> (6 - 2 * c) & 3)) << (2 * c);
    EXPECT_EQ(Convert2BitByte(static_cast<uint8_t>(byte)), expected) << byte;
  }
  EXPECT_EQ(Convert2BitByte(0xC0), 0xFC);
  EXPECT_EQ(Convert2BitByte(0x1B), 0x1B);
}

}  // namespace
