// The shown 640 x 240 screen, and any picture of the four screen values, as a
// 2-bit greyscale PNG: 0 white, 1 light grey, 2 dark grey, 3 black, as the
// handheld shows the four values.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "machine/machine.h"

namespace host {

// False (with a reason) when the file cannot be written.
bool WriteScreenPng(const std::string& path, const machine::ScreenBytes& screen, std::string& reason);

// Fills one row of screen values (0-3), width of them, for row y; rows are
// asked for in order, top first.
using ValueRows = std::function<void(int y, uint8_t* values)>;
// A picture of width x height screen values, row by row, so that a large
// one is never held whole; false (with a reason) as above.
bool WriteValuesPng(const std::string& path, int width, int height, const ValueRows& rows, std::string& reason);

// A greyscale picture read back, one screen value (0-3) per pixel.
struct ScreenPicture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> values;
};
std::optional<ScreenPicture> ReadScreenPng(const std::string& path);

}  // namespace host
