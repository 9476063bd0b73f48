// The screen as a picture for terminals that show pictures: every screen
// pixel as a square of `scale` × `scale` terminal pixels in one of the four
// greys, never resampled.
#pragma once

#include <cstdint>
#include <string>

#include "machine/shown_screen.h"

namespace frontends {

// Screen memory, read as machine::ShownScreen describes it.
using ShownScreen = const uint8_t*;

// A sixel picture with four colour registers, one per screen value.
std::string SixelPicture(ShownScreen screen, int scale);

// A kitty graphics picture, compressed, that replaces the picture of the same
// id and placement instead of adding one; the cursor stays where it is.
std::string KittyPicture(ShownScreen screen, int scale, unsigned id);
// A 4-bit BMP file of the screen, and an iTerm2 inline picture of it.
std::string BmpFile(ShownScreen screen, int scale);
std::string Iterm2Picture(ShownScreen screen, int scale);

// Deletes the kitty picture of that id.
std::string KittyDelete(unsigned id);

// The largest scale at which the screen fits in `width` × `height` pixels; 0
// when even the screen's own size does not fit.
int PictureScale(int width, int height);

}  // namespace frontends
