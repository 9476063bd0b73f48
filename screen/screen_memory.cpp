/*
 * Finds each row afresh from the screen's base, 256 bytes apart: row 2 starts at byte 512.
 */
#include "screen/screen_memory.h"

#include <cstring>

#include "platform/platform.h"

uint8_t* ScreenRow(int row) { return DosScreenMemory() + row * ScreenRowStride; }

void ScreenMove(void* dst, const void* src, size_t n) { std::memmove(dst, src, n); }

void ScreenFill(void* dst, uint8_t value, size_t n) { std::memset(dst, value, n); }
