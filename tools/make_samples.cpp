// Makes the sample pictures: every bit depth, odd widths, a grey ramp, a
// colour chart, a picture larger than the screen, a tall one with row
// numbers, a small one and a wallpaper tile.
#include <cmath>
#include <cstdio>
#include <string>

#include "tools/bmp_writer.h"

namespace {

using tools::BmpPicture;

uint32_t Rgb(int r, int g, int b) { return static_cast<uint32_t>(r << 16 | g << 8 | b); }
uint32_t Grey(int g) { return Rgb(g, g, g); }

// Digits 0-9 in a 3 x 5 font, one row of three bits per line.
constexpr uint8_t Digits[10][5] = {{7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7},
                                   {5, 5, 7, 1, 1}, {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 1, 1, 1},
                                   {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7}};

// True where the number n, drawn at (x0, y0) with cells of `scale` pixels, has ink.
bool NumberInk(int n, int x0, int y0, int scale, int x, int y) {
  std::string text = std::to_string(n);
  int cx = (x - x0) / scale, cy = (y - y0) / scale;
  if (x < x0 || y < y0 || cy >= 5 || cx >= static_cast<int>(text.size()) * 4) return false;
  int digit = text[cx / 4] - '0', column = cx % 4;
  return column < 3 && (Digits[digit][cy] >> (2 - column) & 1);
}

BmpPicture Ramp() {
  return {640, 240, 24, 40, false, 0, {}, [](int x, int) { return Grey(x * 255 / 639); }};
}

// Bands of red, green, blue, yellow, cyan, magenta and grey, each from dark to full.
BmpPicture Chart() {
  return {640, 240, 24, 124, false, 0, {}, [](int x, int y) {
            static const int mix[7][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 0}, {0, 1, 1}, {1, 0, 1}, {1, 1, 1}};
            const int* m = mix[std::min(6, y * 7 / 240)];
            int v = x * 255 / 639;
            return Rgb(m[0] * v, m[1] * v, m[2] * v);
          }};
}

BmpPicture Rings() {
  return {320, 200, 8, 40, false, 0, tools::GreyPalette(256), [](int x, int y) {
            double d = std::hypot(x - 160.0, y - 100.0);
            return static_cast<uint32_t>(127.5 + 127.5 * std::cos(d / 6.0));
          }};
}

BmpPicture Diagonal4() {
  return {333, 150, 4, 40, false, 0, tools::GreyPalette(16), [](int x, int y) { return static_cast<uint32_t>((x + y) / 16 % 16); }};
}

BmpPicture Checker1() {
  return {637, 240, 1, 40, false, 0, {0x000000, 0xFFFFFF},
          [](int x, int y) { return static_cast<uint32_t>(((x / 16) + (y / 16)) % 2); }};
}

BmpPicture Steps2() {
  return {101, 77, 2, 40, false, 0, tools::GreyPalette(4), [](int x, int) { return static_cast<uint32_t>(x * 4 / 101); }};
}

// Larger than the screen: a landscape of gradients with a frame of black.
BmpPicture Large() {
  return {800, 600, 24, 40, false, 0, {}, [](int x, int y) {
            if (x < 4 || y < 4 || x >= 796 || y >= 596) return Rgb(0, 0, 0);
            return Rgb(x * 255 / 799, y * 255 / 599, (x + y) * 255 / 1398);
          }};
}

// Taller than the screen: grey bands every 40 rows, each with its first row's number.
BmpPicture Tall() {
  return {640, 1000, 8, 40, false, 0, tools::GreyPalette(256), [](int x, int y) {
            int band = y / 40;
            if (NumberInk(band * 40, 8, band * 40 + 8, 4, x, y)) return band % 2 ? 255u : 0u;
            if (y % 40 == 0) return 0u;
            return band % 2 ? 64u : 208u;
          }};
}

BmpPicture Small() {
  return {64, 48, 24, 40, false, 0, {}, [](int x, int y) { return Grey((x * 4 + y * 5) % 256); }};
}

BmpPicture Tile() {
  return {48, 40, 4, 40, false, 0, tools::GreyPalette(16), [](int x, int y) {
            double d = std::hypot(x - 24.0, y - 20.0);
            return static_cast<uint32_t>(d < 16 ? 15 - static_cast<int>(d) : (x + y) % 8 < 2 ? 0 : 12);
          }};
}

}  // namespace

int main(int argc, char** argv) {
  std::string folder = argc > 1 ? argv[1] : "samples";
  struct Named {
    const char* name;
    BmpPicture picture;
  } samples[] = {{"RAMP24.BMP", Ramp()},   {"CHART24.BMP", Chart()}, {"RINGS8.BMP", Rings()},
                 {"DIAG4.BMP", Diagonal4()}, {"CHECK1.BMP", Checker1()}, {"STEPS2.BMP", Steps2()},
                 {"LARGE24.BMP", Large()}, {"TALL8.BMP", Tall()},    {"SMALL24.BMP", Small()},
                 {"TILE4.BMP", Tile()}};
  for (const Named& sample : samples) {
    std::string path = folder + "/" + sample.name;
    if (!tools::WriteFile(path, tools::EncodeBmp(sample.picture))) {
      std::fprintf(stderr, "make_samples: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
