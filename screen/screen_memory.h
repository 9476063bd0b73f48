// Screen memory: 256 rows of 256 bytes at segment B000h. Rows 0-239 and of
// each bytes 0-159 are shown, four 2-bit pixels to a byte, the leftmost in
// bits 0-1; 0 white, 1 light grey, 2 dark grey, 3 black.
#pragma once

#include <cstddef>
#include <cstdint>

enum {
  ScreenRowStride = 256,
  ScreenRows = 240,
  ScreenRowBytes = 160,
  ScreenWidth = 640,
  ScreenMemorySize = 65536,
};

// The first byte of a screen row; single bytes are read and written there.
uint8_t* ScreenRow(int row);

// A move with memmove's semantics: overlapping areas are moved, never repeated.
void ScreenMove(void* dst, const void* src, size_t n);
// A fill with memset's semantics.
void ScreenFill(void* dst, uint8_t value, size_t n);
