#include "web/page_picture.h"

#include <algorithm>
#include <cmath>

#include "decoder/bmp_headers.h"
#include "platform/handheld.h"

namespace web {

namespace {

struct Shrinks {
  double across, down;
};

// The same shrink both ways, that of the side that must shrink most (inside)
// or least (fill); never below 1, nor so far that a side would vanish.
Shrinks ShrinksOf(int width, int height, PageFit fit) {
  double across = static_cast<double>(width) / ScreenWidth, down = static_cast<double>(height) / ScreenRows;
  double shrink = std::max(1.0, fit == PageFit::Fill ? std::min(across, down) : std::max(across, down));
  return {std::min(shrink, static_cast<double>(width)), std::min(shrink, static_cast<double>(height))};
}

// The factor a JPEG is read at before it is scaled: leaves at least a
// factor of two to the scaling itself.
int JpegReadFactor(Shrinks shrinks) {
  double shrink = std::min(shrinks.across, shrinks.down);
  return shrink >= 16 ? 8 : shrink >= 8 ? 4 : shrink >= 4 ? 2 : 1;
}

int Scaled(int side, double shrink) { return std::max(1, static_cast<int>(std::lround(side / shrink))); }

// A bottom-up 24-bit BMP of that size, white all over; its rows' padding zero.
std::vector<uint8_t> WhiteBmp(int width, int height) {
  std::vector<uint8_t> bmp(decoder::BmpFileSize(width, height), 0);
  decoder::WriteBmpHeaders(width, height, bmp.data());
  size_t rowBytes = decoder::BmpRowBytes(width);
  for (int y = 0; y < height; ++y) std::fill_n(bmp.begin() + decoder::BmpHeadersSize + y * rowBytes, width * 3, 0xFF);
  return bmp;
}

// A channel over white by its opacity, rounded down.
uint8_t OverWhite(uint8_t value, uint8_t alpha) { return static_cast<uint8_t>((value * alpha + 255 * (255 - alpha)) / 255); }

}  // namespace

FitPlan PlanFit(int width, int height, PageFit fit, bool jpeg) {
  Shrinks shrinks = ShrinksOf(width, height, fit);
  if (int factor = jpeg ? JpegReadFactor(shrinks) : 1; factor > 1) {
    width = std::max(1, width / factor);
    height = std::max(1, height / factor);
    shrinks = ShrinksOf(width, height, fit);
  }
  FitPlan plan;
  plan.scaledWidth = Scaled(width, shrinks.across);
  plan.scaledHeight = Scaled(height, shrinks.down);
  plan.width = std::min(plan.scaledWidth, ScreenWidth);
  plan.height = std::min(plan.scaledHeight, ScreenRows);
  plan.left = (plan.scaledWidth - plan.width) / 2;
  plan.top = (plan.scaledHeight - plan.height) / 2;
  return plan;
}

std::vector<uint8_t> MadeBmp(const uint8_t* rgba, int width, int height, bool centred) {
  bool framed = centred && (width < ScreenWidth || height < ScreenRows);
  int outWidth = framed ? ScreenWidth : width, outHeight = framed ? ScreenRows : height;
  int left = (outWidth - width) / 2, top = (outHeight - height) / 2;
  size_t rowBytes = decoder::BmpRowBytes(outWidth);
  std::vector<uint8_t> bmp = WhiteBmp(outWidth, outHeight);
  for (int y = 0; y < height; ++y) {
    const uint8_t* in = rgba + static_cast<size_t>(y) * width * 4;
    uint8_t* out = &bmp[decoder::BmpHeadersSize + static_cast<size_t>(outHeight - 1 - top - y) * rowBytes + left * 3];
    for (int x = 0; x < width; ++x, in += 4, out += 3) {
      out[0] = OverWhite(in[2], in[3]);
      out[1] = OverWhite(in[1], in[3]);
      out[2] = OverWhite(in[0], in[3]);
    }
  }
  return bmp;
}

}  // namespace web
