// Which BMP files the program shows as they are stored: those its own rule
// shows.
#pragma once

#include <cstddef>
#include <cstdint>

#include "bmp/bmp_rule.h"

namespace decoder {

constexpr size_t BmpHeadBytes = BmpHeadSize;  // file header and information header

// head holds the file's first bytes (size of them); within says whether the
// picture must also lie inside the screen.
bool ShowsAsStored(const uint8_t* head, size_t size, bool within);

// Whether the decoder reads the file itself, as the handheld shows its
// pixels: a BMP the program shows, or one it refuses only for rows longer
// than it holds (which the made BMP is cut to).
bool ReadsAsPlainBmp(const uint8_t* head, size_t size);

}  // namespace decoder
