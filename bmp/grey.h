// Grey levels and dither tables: which of the four screen values a BMP pixel
// becomes.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>

enum { GreyLevels = 51, DitherTableSize = GreyLevels * 4 };

extern const uint8_t DitherOrder[4][4];
// Byte level * 4 + r: the tones of row r, column c in bits 2c and 2c + 1.
extern const std::array<uint8_t, DitherTableSize> DitherTable;
// Screen byte of four 1-bit pixels, the leftmost in bit 3 of the index.
extern const uint8_t MonoNibbleTable[16];

// 0 (black) to 50 (white), from weights 2:3:2 of red, green and blue.
int GreyLevel(uint8_t blue, uint8_t green, uint8_t red);
// Reads count palette entries (blue, green, red, reserved) into grey levels.
void ReadGreyPalette(FILE* file, int count, uint8_t* table);
// The screen value (0 white to 3 black) of a level at a pixel position.
int DitherPixel(int level, int row, int column);
// Four 2-bit file pixels (leftmost in bits 7-6) as a screen byte.
uint8_t Convert2BitByte(uint8_t byte);
