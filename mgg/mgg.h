// MGG picture files: a 4-byte header (the mark 256 and the row count) and
// that many whole rows of screen memory.
#pragma once

#include <cstdint>

#include "platform/handheld.h"

enum { MggRows = ScreenRows };

// Two little-endian words, written and read as one block of 4 bytes.
struct MggHeader {
  uint16_t mark;
  uint16_t rows;
};
static_assert(sizeof(MggHeader) == 4, "the header is two words");

// Writes the screen next to the picture as BASE.MGG, replacing the file whole.
void SaveToMgg(const char* pictureName);
// Copies an MGG file's rows onto the screen; always 1.
int ShowMgg(const char* name);
