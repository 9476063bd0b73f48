// The tall picture buffer: the top of a picture taller than the screen, as
// many converted rows as fit in 64 KB, for zuri scrolling.
#pragma once

#include <cstdint>
#include <cstdio>

#include "bmp/row_converters.h"

// The last phase of every row converter, with the picture's row conversion.
void BufferTallPicture(FILE* file, RowConverter convertRow);
// Frees the buffer, if one is held, and sets gPicture to null.
void FreeTallPicture();
void CopyScreenToPicture(uint16_t rowBytes);
