// Grey levels and dither tables: which of the four screen values a BMP pixel
// becomes.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>

enum { GreyLevels = 51, DitherTableSize = GreyLevels * 4, GreySums = 1786 };

// The order in which the cells of a 4 x 4 block turn one tone lighter.
inline constexpr uint8_t DitherOrder[4][4] = {{16, 4, 13, 1}, {8, 12, 5, 9}, {14, 2, 15, 3}, {6, 10, 7, 11}};
// Screen byte of four 1-bit pixels, the leftmost in bit 3 of the index.
extern const uint8_t MonoNibbleTable[16];

// The grey level (0 black to 50 white) of S = 2 red + 3 green + 2 blue.
constexpr int GreyLevelOfSum(int sum) { return 10 * sum / 357; }

// 0 (black) to 50 (white), from weights 2:3:2 of red, green and blue.
constexpr int GreyLevel(uint8_t blue, uint8_t green, uint8_t red) {
  return GreyLevelOfSum(2 * red + 3 * green + 2 * blue);
}

// The tone (0 darkest to 3 lightest) of a level at a cell is level div 16,
// plus one where the cell's order is at most level mod 16, never more than 3.
constexpr std::array<uint8_t, DitherTableSize> MakeDitherTable() {
  std::array<uint8_t, DitherTableSize> table{};
  for (int level = 0; level < GreyLevels; ++level)
    for (int r = 0; r < 4; ++r) {
      int byte = 0;
      for (int c = 0; c < 4; ++c) {
        int tone = (level + 16 - DitherOrder[r][c]) / 16;
        byte |= (tone > 3 ? 3 : tone) << (2 * c);
      }
      table[level * 4 + r] = static_cast<uint8_t>(byte);
    }
  return table;
}

// Byte level * 4 + r: the tones of row r, column c in bits 2c and 2c + 1.
inline constexpr std::array<uint8_t, DitherTableSize> DitherTable = MakeDitherTable();

// Four 2-bit file pixels (leftmost in bits 7-6) as a screen byte.
constexpr uint8_t Convert2BitByte(uint8_t byte) {
  int out = (byte >> 6) | ((byte & 0x30) >> 2) | ((byte & 0x0C) << 2) | ((byte & 0x03) << 6);
  return static_cast<uint8_t>(out ^ 0xFF);
}

// Reads count palette entries (blue, green, red, reserved) into grey levels.
void ReadGreyPalette(FILE* file, int count, uint8_t* table);
// The screen value (0 white to 3 black) of a level at a pixel position.
int DitherPixel(int level, int row, int column);
