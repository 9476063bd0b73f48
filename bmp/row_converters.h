// Row converters: one per bit depth, each writing the top-left 640 x 240 of
// a picture into screen memory and then filling the tall picture buffer.
#pragma once

#include <cstdint>
#include <cstdio>

// Converts the first gShowCols pixels of a file row into ceil(gShowCols / 4)
// screen bytes at dst, dithered as row ditherRow.
using RowConverter = void (*)(const uint8_t* src, uint8_t* dst, int32_t ditherRow);

void ConvertRow1(const uint8_t* src, uint8_t* dst, int32_t ditherRow);
void ConvertRow2(const uint8_t* src, uint8_t* dst, int32_t ditherRow);
void ConvertRow4(const uint8_t* src, uint8_t* dst, int32_t ditherRow);
void ConvertRow8(const uint8_t* src, uint8_t* dst, int32_t ditherRow);
void ConvertRow24(const uint8_t* src, uint8_t* dst, int32_t ditherRow);

// A bit depth the program shows: the palette entries its files hold before
// the rows, the conversion of one row, and the converter of the picture.
struct BmpDepth {
  uint16_t bits;
  uint16_t paletteEntries;
  RowConverter convertRow;
  void (*convertBmp)(FILE* file);
};

enum { BmpDepthCount = 5 };
// 1, 2, 4, 8 and 24 bits; a picture of any other depth is refused.
extern const BmpDepth BmpDepths[BmpDepthCount];

// The entry for a bit count, or null when that depth is not shown.
const BmpDepth* FindBmpDepth(uint16_t bits);

// The converter of each depth, on the file just after its headers: the
// palette, the picture's top rows onto the screen, then the tall picture
// buffer.
void ConvertBmp1(FILE* file);
void ConvertBmp2(FILE* file);
void ConvertBmp4(FILE* file);
void ConvertBmp8(FILE* file);
void ConvertBmp24(FILE* file);

// The grey level of each palette entry of a 4- or 8-bit picture.
extern uint8_t gPaletteGrey[256];
// The screen values of the first `entries` levels of gPaletteGrey at every
// dither cell, for ConvertRow4 and ConvertRow8.
void MakePalettePatterns(int entries);
