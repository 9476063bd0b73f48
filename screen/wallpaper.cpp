#include "screen/wallpaper.h"

#include "screen/screen_memory.h"

void TileWallpaper(int16_t width, int16_t height) {
  if (width < ScreenWidth) {
    int c = width / 4;
    // A plain forward copy c bytes behind itself, so the first c bytes repeat.
    for (int r = 0; r < height; ++r) {
      uint8_t* row = ScreenRow(r);
      for (int j = 0; j <= ScreenRowBytes - 1 - c; ++j) row[c + j] = row[j];
    }
  }
  if (height < ScreenRows) {
    for (int k = height; k < ScreenRows; ++k) ScreenMove(ScreenRow(k), ScreenRow(k - height), ScreenRowBytes);
  }
}
