// Pictures for the decoder's tests: one small picture of eight colours in
// every form a user may have it, written by hand or by ImageMagick.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/temp_drive.h"
#include "tools/bmp_writer.h"

namespace decoder_tests {

// 37 x 23 pixels of the eight colours whose channels are 0 or 255, so that
// every format holds them exactly.
tools::BmpPicture EightColours();

// The picture as the BMP forms the handheld refuses.
std::vector<uint8_t> Rle8Bmp(const tools::BmpPicture& p);
std::vector<uint8_t> Rle4Bmp(const tools::BmpPicture& p);
std::vector<uint8_t> Os2Bmp(const tools::BmpPicture& p);  // 12-byte header, 24 bits
std::vector<uint8_t> Bits16Bmp(const tools::BmpPicture& p, bool bitFields);  // 5-5-5, or 5-6-5 by masks
std::vector<uint8_t> Bits32Bmp(const tools::BmpPicture& p);

// A PNG file of a size, whose pixels are missing.
std::vector<uint8_t> PngHeader(uint32_t width, uint32_t height);

// A PNG of one row of 16-bit RGB pixels, each {r, g, b}.
std::vector<uint8_t> Png16(const std::vector<std::array<uint16_t, 3>>& row);

// Whether ImageMagick's convert can be run.
bool HaveConvert();
// Runs convert with the arguments, in the drive's folder; false when it fails.
bool Convert(const testing_support::TempDrive& drive, const std::string& args);

// The first bytes of a file, as a damaged copy.
std::vector<uint8_t> Cut(const std::vector<uint8_t>& bytes, size_t keep);

}  // namespace decoder_tests
