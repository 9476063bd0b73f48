// Screen memory: 256 rows of 256 bytes at segment B000h, of which the
// handheld shows the part that platform/handheld.h describes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/handheld.h"

// The first byte of a screen row; single bytes are read and written there.
uint8_t* ScreenRow(int row);

// A move with memmove's semantics: overlapping areas are moved, never repeated.
void ScreenMove(void* dst, const void* src, size_t n);
// A fill with memset's semantics.
void ScreenFill(void* dst, uint8_t value, size_t n);
