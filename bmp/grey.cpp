#include "bmp/grey.h"

const uint8_t DitherOrder[4][4] = {
    {16, 4, 13, 1},
    {8, 12, 5, 9},
    {14, 2, 15, 3},
    {6, 10, 7, 11},
};

namespace {

// The tone (0 darkest to 3 lightest) of a level at a cell: level div 16, plus
// one where the cell's order is at most level mod 16, never more than 3.
constexpr std::array<uint8_t, DitherTableSize> MakeDitherTable() {
  constexpr uint8_t order[4][4] = {{16, 4, 13, 1}, {8, 12, 5, 9}, {14, 2, 15, 3}, {6, 10, 7, 11}};
  std::array<uint8_t, DitherTableSize> table{};
  for (int level = 0; level < GreyLevels; ++level) {
    for (int r = 0; r < 4; ++r) {
      int byte = 0;
      for (int c = 0; c < 4; ++c) {
        int tone = (level + 16 - order[r][c]) / 16;
        byte |= (tone > 3 ? 3 : tone) << (2 * c);
      }
      table[level * 4 + r] = static_cast<uint8_t>(byte);
    }
  }
  return table;
}

}  // namespace

constinit const std::array<uint8_t, DitherTableSize> DitherTable = MakeDitherTable();

const uint8_t MonoNibbleTable[16] = {0xFF, 0x3F, 0xCF, 0x0F, 0xF3, 0x33, 0xC3, 0x03,
                                     0xFC, 0x3C, 0xCC, 0x0C, 0xF0, 0x30, 0xC0, 0x00};

int GreyLevel(uint8_t blue, uint8_t green, uint8_t red) {
  int sum = 2 * red + 3 * green + 2 * blue;
  return 10 * sum / 357;
}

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
  return tone ^ 3;
}

uint8_t Convert2BitByte(uint8_t byte) {
  int out = (byte >> 6) | ((byte & 0x30) >> 2) | ((byte & 0x0C) << 2) | ((byte & 0x03) << 6);
  return static_cast<uint8_t>(out ^ 0xFF);
}
