#include "web/page_picture.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "decoder/bmp_headers.h"
#include "decoder/tone.h"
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

// A channel over the background's by its opacity, rounded down.
uint8_t Over(uint8_t value, uint8_t alpha, int background) {
  return static_cast<uint8_t>((value * alpha + background * (255 - alpha)) / 255);
}

// The background's red, green and blue, whole numbers from 0 to 255.
std::array<int, 3> BackgroundOf(const PexloTone& tone) {
  std::vector<double> rgb = decoder::BackgroundOf(&tone, 3, 255);
  return {static_cast<int>(rgb[0]), static_cast<int>(rgb[1]), static_cast<int>(rgb[2])};
}

// One row of pixels into a BMP row: blue, green, red.
void WriteRow(const uint8_t* in, int width, int channels, const std::array<int, 3>& background, uint8_t* out) {
  for (int x = 0; x < width; ++x, in += channels, out += 3) {
    uint8_t alpha = channels == 4 ? in[3] : 255;
    for (int c = 0; c < 3; ++c) out[c] = Over(in[2 - c], alpha, background[2 - c]);
  }
}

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

std::vector<uint8_t> MadeBmp(const PagePixels& pixels, bool centred, const PexloTone& tone) {
  int width = decoder::MadeWidth(pixels.width), height = pixels.height;
  bool framed = centred && (width < ScreenWidth || height < ScreenRows);
  int outWidth = framed ? ScreenWidth : width, outHeight = framed ? ScreenRows : height;
  int left = (outWidth - width) / 2, top = (outHeight - height) / 2;
  size_t rowBytes = decoder::BmpRowBytes(outWidth), inBytes = static_cast<size_t>(pixels.width) * pixels.channels;
  std::vector<uint8_t> bmp = WhiteBmp(outWidth, outHeight);
  std::array<int, 3> background = BackgroundOf(tone);
  // The picture's rows, bottom-up: the lowest in the file is its last.
  uint8_t* lowest = &bmp[decoder::BmpHeadersSize + static_cast<size_t>(outHeight - top - height) * rowBytes + left * 3];
  for (int y = 0; y < height; ++y)
    WriteRow(pixels.first + y * inBytes, width, pixels.channels, background, lowest + (height - 1 - y) * rowBytes);
  decoder::ApplyTone(tone, {lowest, width, height, rowBytes});
  return bmp;
}

}  // namespace web
