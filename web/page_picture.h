// A picture the browser decoded, or a BMP file read as the handheld shows
// it, made into the 24-bit BMP the program is handed, as the Linux decoder
// makes one: scaled to the screen by the same rule, laid over its
// background, its levels through the tone, and, when smaller than the
// screen, in the middle of a white screen.
#pragma once

#include <cstdint>
#include <vector>

#include "decoder/decoder_api.h"

namespace web {

enum class PageFit { Inside = 1, Fill = 2 };

// A picture is scaled to scaledWidth x scaledHeight, then the width x height
// part of it at left, top is kept.
struct FitPlan {
  int scaledWidth = 0, scaledHeight = 0;
  int left = 0, top = 0, width = 0, height = 0;
  bool operator==(const FitPlan&) const = default;
};

// Scaled down, never up, keeping its proportions: to lie inside 640 x 240, or
// to cover it with the rest cropped around the middle. A JPEG's size is
// worked out from the size it is first read at (1/2, 1/4 or 1/8 of it, where
// the shrink allows), as the Linux decoder reads it.
FitPlan PlanFit(int width, int height, PageFit fit, bool jpeg);

// A picture's rows, top row first: red, green, blue and, with four
// channels, an opacity the colours are not multiplied by.
struct PagePixels {
  const uint8_t* first;
  int width, height;
  int channels;  // 3 or 4
};

// The BMP file of a picture: transparent parts laid over the tone's
// background, cut to the columns a made BMP holds, its levels through the
// tone; when centred and smaller than the screen, in the middle of a white
// 640 x 240 picture, which the tone leaves white.
std::vector<uint8_t> MadeBmp(const PagePixels& pixels, bool centred, const PexloTone& tone);

}  // namespace web
