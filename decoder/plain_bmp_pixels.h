// The pixels of a BMP file the program shows, as the handheld shows them:
// 1- and 2-bit pixels as the greys the screen gives them, whatever their
// palette says; 4- and 8-bit pixels by their palette. Without the imaging
// library, so that the page reads them by the same rule.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace decoder {

struct RgbPixels {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;  // red, green, blue; rows top first, width * 3 bytes each
};

// The file's bytes, size of them. False, with the reason, when it is over
// the limit or cannot be read. Rows and palette entries missing from a
// short file are black.
bool ReadPlainBmpPixels(const uint8_t* data, size_t size, RgbPixels& pixels, std::string& reason);

}  // namespace decoder
