// Pictures in the forms the handheld refuses and a decoder reads: run-length
// and bit-field BMPs, the OS/2 header, 16 and 32 bits, and small PNG files,
// for the decoder's tests and fuzzing seeds.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "tools/bmp_writer.h"

namespace tools {

// From a picture of 4 or 8 bits (pixels are palette indexes, at most 16
// colours for 4 bits): each row as runs of equal pixels.
std::vector<uint8_t> Rle8Bmp(const BmpPicture& p);
std::vector<uint8_t> Rle4Bmp(const BmpPicture& p);
// From a picture of 24 bits (pixels are 0xRRGGBB).
std::vector<uint8_t> Os2Bmp(const BmpPicture& p);  // 12-byte header, 24 bits
std::vector<uint8_t> Bits16Bmp(const BmpPicture& p, bool bitFields);  // 5-5-5, or 5-6-5 by masks
std::vector<uint8_t> Bits32Bmp(const BmpPicture& p);

// A PNG file of a size, whose pixels are missing.
std::vector<uint8_t> PngHeader(uint32_t width, uint32_t height);
// A PNG of one row of 16-bit RGB pixels, each {r, g, b}.
std::vector<uint8_t> Png16(const std::vector<std::array<uint16_t, 3>>& row);

}  // namespace tools
