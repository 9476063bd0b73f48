// Row converters: one per bit depth, each writing the top-left 640 x 240 of
// a picture into screen memory and then filling the tall picture buffer.
#pragma once

#include <cstdint>
#include <cstdio>

#include "bmp/bmp_rule.h"

// Converts the first cols pixels of a file row into ceil(cols / 4) screen
// bytes at dst, dithered as row ditherRow.
using RowConverter = void (*)(const uint8_t* src, uint8_t* dst, int cols, int32_t ditherRow);

void ConvertRow1(const uint8_t* src, uint8_t* dst, int cols, int32_t ditherRow);
void ConvertRow2(const uint8_t* src, uint8_t* dst, int cols, int32_t ditherRow);
void ConvertRow4(const uint8_t* src, uint8_t* dst, int cols, int32_t ditherRow);
void ConvertRow8(const uint8_t* src, uint8_t* dst, int cols, int32_t ditherRow);
void ConvertRow24(const uint8_t* src, uint8_t* dst, int cols, int32_t ditherRow);

// The converter of each depth, on the file just after its headers: the
// palette, the picture's top rows onto the screen, then the tall picture
// buffer.
void ConvertBmp1(FILE* file);
void ConvertBmp2(FILE* file);
void ConvertBmp4(FILE* file);
void ConvertBmp8(FILE* file);
void ConvertBmp24(FILE* file);

// The row conversion and the converter of a bit count, or null for a depth
// the program does not show.
using BmpConverter = void (*)(FILE* file);
RowConverter FindRowConverter(uint16_t bits);
BmpConverter FindBmpConverter(uint16_t bits);

// The screen values of the first `entries` levels of gPaletteGrey at every
// dither cell, for ConvertRow4 and ConvertRow8.
void MakePalettePatterns(int entries);
