// The headers of the plain bottom-up 24-bit BMP, with a 40-byte information
// header, that pictures of other formats are made into for the program: by
// the decoder here, by the browser on the page.
#pragma once

#include <cstddef>
#include <cstdint>

namespace decoder {

constexpr size_t MadeBmpHeadersSize = 54;  // file header and information header

// Bytes of one row, padded to a multiple of four, and of the whole file.
uint64_t MadeBmpRowBytes(int width);
uint64_t MadeBmpSize(int width, int height);

// Both headers, into the first MadeBmpHeadersSize bytes of out.
void WriteMadeBmpHeaders(int width, int height, uint8_t* out);

}  // namespace decoder
