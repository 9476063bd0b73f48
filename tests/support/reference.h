// The screen a BMP picture must give, worked out pixel by pixel from the
// rules of the grey levels, the dither and the direct conversions, without
// the program's tables.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/bmp_writer.h"

namespace testing_support {

int RefGreyLevel(uint32_t rgb);
// The screen value (0 white .. 3 black) of a level at a position.
int RefDither(int level, int row, int column);
// The screen bytes of picture row y, dithered as row ditherRow:
// ceil(min(width, 640) / 4) bytes.
std::vector<uint8_t> RefRow(const tools::BmpPicture& picture, int y, int ditherRow);

}  // namespace testing_support
