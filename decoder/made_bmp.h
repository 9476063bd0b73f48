// A plain bottom-up 24-bit BMP with a 40-byte information header, written
// into one buffer from an 8-bit, three-band picture; a picture wider than
// the program's rows hold is cut to the left columns they hold.
#pragma once

#include <cstddef>
#include <cstdint>

#include <vips/vips.h>

#include "decoder/bmp_headers.h"

namespace decoder {

// Bytes of the whole file made of a picture of that size.
uint64_t MadeBmpSize(int width, int height);

// Writes the headers and every row of the picture into out (MadeBmpSize
// bytes); false, with the library's error set, when the picture fails to
// decode on the way.
bool WriteMadeBmp(VipsImage* picture, uint8_t* out);

}  // namespace decoder
