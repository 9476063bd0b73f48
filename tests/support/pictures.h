// Small pictures for the tests: every depth, with pixels that reach every
// palette entry and a spread of colours.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/bmp_writer.h"

namespace testing_support {

// A picture of a depth whose pixels vary with x and y in no simple pattern.
tools::BmpPicture TestPicture(uint16_t bits, int32_t width, int32_t height, uint32_t infoSize = 40);

// Encoded, with the header fields a test wants to spoil set afterwards.
std::vector<uint8_t> TestBmp(uint16_t bits, int32_t width, int32_t height);

void Put32(std::vector<uint8_t>& bytes, size_t at, uint32_t value);
void Put16(std::vector<uint8_t>& bytes, size_t at, uint16_t value);

}  // namespace testing_support
