// The part of screen memory the handheld shows, as every output reads it:
// 640 x 240 pixels of four values (0 white, 1 light grey, 2 dark grey,
// 3 black), rows of 256 bytes, four pixels a byte with the leftmost in the
// low bits (platform/handheld.h).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/handheld.h"

namespace machine {

struct ShownScreen {
  static constexpr int Width = ScreenWidth;
  static constexpr int Height = ScreenRows;
  static constexpr int Stride = ScreenRowStride;  // bytes from one row to the next
  static constexpr std::size_t Bytes = static_cast<std::size_t>(Stride) * Height;

  // The value (0-3) of the pixel at x, y of screen memory.
  static constexpr int ValueAt(const uint8_t* screen, int x, int y) {
    return (screen[Stride * y + x / 4] >> (2 * (x % 4))) & 3;
  }
};

// One value a pixel, row after row.
using ScreenValues = std::array<uint8_t, static_cast<std::size_t>(ShownScreen::Width) * ShownScreen::Height>;

inline void ReadScreenValues(const uint8_t* screen, ScreenValues& values) {
  for (int y = 0; y < ShownScreen::Height; ++y)
    for (int x = 0; x < ShownScreen::Width; ++x)
      values[static_cast<std::size_t>(y) * ShownScreen::Width + x] =
          static_cast<uint8_t>(ShownScreen::ValueAt(screen, x, y));
}

// The four values as greys: white, light grey, dark grey, black.
constexpr uint8_t GreyOfValue[4] = {0xFF, 0xAA, 0x55, 0x00};

}  // namespace machine
