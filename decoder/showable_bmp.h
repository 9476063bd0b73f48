// Which BMP files the program shows as they are stored: those its own loader
// reads, uncompressed with a Windows information header.
#pragma once

#include <cstddef>
#include <cstdint>

namespace decoder {

constexpr size_t BmpHeadBytes = 54;  // file header and information header

// head holds the file's first bytes (size of them); within says whether the
// picture must also lie inside the screen.
bool ShowsAsStored(const uint8_t* head, size_t size, bool within);

}  // namespace decoder
