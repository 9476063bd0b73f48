// The shown 640 x 240 screen as a 2-bit greyscale PNG: 0 white, 1 light grey,
// 2 dark grey, 3 black, as the handheld shows the four values.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "machine/machine.h"

namespace host {

// False (with a reason) when the file cannot be written.
bool WriteScreenPng(const std::string& path, const machine::ScreenBytes& screen, std::string& reason);

// A greyscale picture read back, one screen value (0-3) per pixel.
struct ScreenPicture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> values;
};
std::optional<ScreenPicture> ReadScreenPng(const std::string& path);

}  // namespace host
