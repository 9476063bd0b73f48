// The headers of the plain bottom-up 24-bit BMP, with a 40-byte information
// header, that pictures of other formats are made into for the program: by
// the decoder here, by the browser on the page.
#pragma once

#include <cstddef>
#include <cstdint>

namespace decoder {

constexpr size_t BmpHeadersSize = 54;  // file header and information header

// Bytes of one row, padded to a multiple of four, and of the whole file.
uint64_t BmpRowBytes(int width);
uint64_t BmpFileSize(int width, int height);

// Both headers, into the first BmpHeadersSize bytes of out.
void WriteBmpHeaders(int width, int height, uint8_t* out);

// A made picture is as wide as the program's rows hold at 24 bits: a wider
// one is cut to its left columns, which hold all the program shows of it.
int MadeWidth(int width);

}  // namespace decoder
