// Wallpaper tiling: a picture smaller than the screen repeated across and
// down the shown part of the screen.
#pragma once

#include <cstdint>

void TileWallpaper(int16_t width, int16_t height);
