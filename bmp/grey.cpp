/*
 * Reduces palette colours to grey levels and turns a level at a pixel position into a dithered
 * screen value.
 */
#include "bmp/grey.h"

const uint8_t MonoNibbleTable[16] = {0xFF, 0x3F, 0xCF, 0x0F, 0xF3, 0x33, 0xC3, 0x03,
                                     0xFC, 0x3C, 0xCC, 0x0C, 0xF0, 0x30, 0xC0, 0x00};

void ReadGreyPalette(FILE* file, int count, uint8_t* table) {
  for (int i = 0; i < count; ++i) {
    uint8_t entry[4] = {0, 0, 0, 0};  // an entry the file lacks reads as black
    std::fread(entry, 1, sizeof entry, file);
    table[i] = static_cast<uint8_t>(GreyLevel(entry[0], entry[1], entry[2]));
  }
}

int DitherPixel(int level, int row, int column) {
  int pattern = DitherTable[level * 4 + (row & 3)];
  int tone = (pattern >> (2 * (column & 3))) & 3;
  // Tones rise with light, screen values with darkness: level 20 at row 0, column 1 has tone 2,
  // giving 1.
  return tone ^ 3;
}
