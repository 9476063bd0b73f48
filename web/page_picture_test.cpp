#include "web/page_picture.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace web {
namespace {

// The sizes the Linux decoder gives the same pictures (measured).
TEST(PagePicture, FittedSizesAreTheLinuxDecoders) {
  struct Case {
    int width, height;
    PageFit fit;
    bool jpeg;
    int scaledWidth, scaledHeight;
  } cases[] = {
      {4000, 3000, PageFit::Inside, true, 320, 240},   {3000, 4000, PageFit::Inside, true, 180, 240},
      {2000, 200, PageFit::Inside, false, 640, 64},    {1000, 333, PageFit::Inside, false, 640, 213},
      {641, 241, PageFit::Inside, false, 638, 240},    {1281, 481, PageFit::Inside, false, 639, 240},
      {700, 239, PageFit::Inside, false, 640, 219},    {800, 241, PageFit::Inside, false, 640, 193},
      {1919, 1079, PageFit::Inside, false, 427, 240},  {12345, 4630, PageFit::Inside, false, 640, 240},
      // Halves round up.
      {641, 480, PageFit::Inside, false, 321, 240},    {643, 480, PageFit::Inside, false, 322, 240},
      // Never enlarged.
      {100, 50, PageFit::Inside, false, 100, 50},      {640, 240, PageFit::Inside, false, 640, 240},
      {100, 50, PageFit::Fill, false, 100, 50},
      // A JPEG read at a quarter or an eighth of its size first comes out a pixel apart.
      {2401, 2777, PageFit::Inside, true, 207, 240},   {2401, 2777, PageFit::Inside, false, 208, 240},
      {5772, 2714, PageFit::Inside, true, 511, 240},   {5772, 2714, PageFit::Inside, false, 510, 240},
      {1989, 3955, PageFit::Inside, true, 120, 240},   {4405, 4856, PageFit::Inside, true, 217, 240},
      // Covering the screen: the side that shrinks least decides.
      {1000, 300, PageFit::Fill, false, 800, 240},     {3000, 4000, PageFit::Fill, false, 640, 853},
      {1000, 100, PageFit::Fill, false, 1000, 100},
  };
  for (const Case& c : cases) {
    FitPlan plan = PlanFit(c.width, c.height, c.fit, c.jpeg);
    EXPECT_EQ(plan.scaledWidth, c.scaledWidth) << c.width << " x " << c.height;
    EXPECT_EQ(plan.scaledHeight, c.scaledHeight) << c.width << " x " << c.height;
  }
}

TEST(PagePicture, FillKeepsTheMiddleOfTheScaledPicture) {
  EXPECT_EQ(PlanFit(1000, 300, PageFit::Fill, false), (FitPlan{800, 240, 80, 0, 640, 240}));
  EXPECT_EQ(PlanFit(3000, 4000, PageFit::Fill, false), (FitPlan{640, 853, 0, 306, 640, 240}));
  EXPECT_EQ(PlanFit(1000, 100, PageFit::Fill, false), (FitPlan{1000, 100, 180, 0, 640, 100}));
  EXPECT_EQ(PlanFit(4000, 3000, PageFit::Inside, true), (FitPlan{320, 240, 0, 0, 320, 240}));
}

constexpr PexloTone None = PexloNoTone;

uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

// The blue, green, red bytes of a pixel of a bottom-up 24-bit BMP.
std::array<int, 3> Pixel(const std::vector<uint8_t>& bmp, int x, int y) {
  int width = static_cast<int>(U32(bmp, 18)), height = static_cast<int>(U32(bmp, 22));
  size_t row = (static_cast<size_t>(width) * 3 + 3) & ~size_t{3};
  size_t at = 54 + (height - 1 - y) * row + x * 3;
  return {bmp[at], bmp[at + 1], bmp[at + 2]};
}

TEST(PagePicture, MadeBmpLaysTransparencyOverWhiteInTheMiddleOfTheScreen) {
  // Three pixels: opaque red, half-transparent blue, transparent black.
  const uint8_t rgba[] = {255, 0, 0, 255, 0, 0, 200, 128, 0, 0, 0, 0};
  std::vector<uint8_t> bmp = MadeBmp({rgba, 3, 1, 4}, true, None);
  ASSERT_EQ(bmp.size(), 54u + 1920u * 240u);
  EXPECT_EQ(bmp[0], 'B');
  EXPECT_EQ(U32(bmp, 2), bmp.size());
  EXPECT_EQ(U32(bmp, 10), 54u);
  EXPECT_EQ(U32(bmp, 14), 40u);
  EXPECT_EQ(U32(bmp, 18), 640u);
  EXPECT_EQ(U32(bmp, 22), 240u);
  EXPECT_EQ(bmp[28], 24);
  EXPECT_EQ(U32(bmp, 30), 0u);
  // At x = (640 - 3) / 2, y = (240 - 1) / 2; the rest white.
  EXPECT_EQ(Pixel(bmp, 318, 119), (std::array<int, 3>{0, 0, 255}));
  EXPECT_EQ(Pixel(bmp, 319, 119), (std::array<int, 3>{227, 127, 127}));  // (200 * 128 + 255 * 127) / 255, rounded down
  EXPECT_EQ(Pixel(bmp, 320, 119), (std::array<int, 3>{255, 255, 255}));
  EXPECT_EQ(Pixel(bmp, 317, 119), (std::array<int, 3>{255, 255, 255}));
  EXPECT_EQ(Pixel(bmp, 318, 118), (std::array<int, 3>{255, 255, 255}));
  EXPECT_EQ(Pixel(bmp, 0, 0), (std::array<int, 3>{255, 255, 255}));
}

TEST(PagePicture, MadeBmpAsItIsForWallpaperAndAtFullSize) {
  const uint8_t rgba[] = {10, 20, 30, 255, 40, 50, 60, 255, 70, 80, 90, 255, 1, 2, 3, 255, 4, 5, 6, 255, 7, 8, 9, 255};
  std::vector<uint8_t> bmp = MadeBmp({rgba, 3, 2, 4}, false, None);
  // Rows of 9 bytes padded to 12, bottom row first.
  const std::vector<uint8_t> rows = {3, 2, 1, 6, 5, 4, 9, 8, 7, 0, 0, 0, 30, 20, 10, 60, 50, 40, 90, 80, 70, 0, 0, 0};
  ASSERT_EQ(bmp.size(), 54 + rows.size());
  EXPECT_EQ(std::vector<uint8_t>(bmp.begin() + 54, bmp.end()), rows);
  EXPECT_EQ(U32(bmp, 18), 3u);
  EXPECT_EQ(U32(bmp, 22), 2u);
  EXPECT_EQ(U32(bmp, 34), 24u);

  std::vector<uint8_t> screen(640 * 240 * 4, 255);
  EXPECT_EQ(MadeBmp({screen.data(), 640, 240, 4}, true, None).size(), 54u + 1920u * 240u);
}

// The tone reaches the picture alone: its levels are its own, and the white
// screen around it, like the screen beyond the picture on Linux, stays white.
TEST(PagePicture, MadeBmpTonesThePictureOverItsBackgroundAndLeavesTheScreenAroundIt) {
  // Two opaque greys and a half-transparent blue.
  const uint8_t rgba[] = {100, 100, 100, 255, 150, 150, 150, 255, 0, 0, 200, 128};
  PexloTone grey = PexloNoTone;
  grey.background[0] = grey.background[1] = grey.background[2] = 128;
  std::vector<uint8_t> over = MadeBmp({rgba, 3, 1, 4}, true, grey);
  EXPECT_EQ(Pixel(over, 320, 119), (std::array<int, 3>{164, 63, 63}));  // (200 * 128 + 128 * 127) / 255, rounded down
  EXPECT_EQ(Pixel(over, 0, 0), (std::array<int, 3>{255, 255, 255}));

  PexloTone stretched = PexloNoTone;
  stretched.autoLevels = 1;
  for (bool centred : {true, false}) {
    std::vector<uint8_t> bmp = MadeBmp({rgba, 2, 1, 4}, centred, stretched);
    int left = centred ? 319 : 0, top = centred ? 119 : 0;
    EXPECT_EQ(Pixel(bmp, left, top), (std::array<int, 3>{0, 0, 0})) << centred;
    EXPECT_EQ(Pixel(bmp, left + 1, top), (std::array<int, 3>{255, 255, 255})) << centred;
  }
  EXPECT_EQ(Pixel(MadeBmp({rgba, 2, 1, 4}, true, stretched), 0, 0), (std::array<int, 3>{255, 255, 255}));

  PexloTone darker = PexloNoTone;
  darker.brightness = -50;
  std::vector<uint8_t> bmp = MadeBmp({rgba, 3, 1, 4}, true, darker);
  EXPECT_EQ(Pixel(bmp, 318, 119), (std::array<int, 3>{0, 0, 0}));  // 100 - 127.5, held at 0
  EXPECT_EQ(Pixel(bmp, 319, 119), (std::array<int, 3>{23, 23, 23}));
  EXPECT_EQ(Pixel(bmp, 0, 0), (std::array<int, 3>{255, 255, 255}));
}

// Pixels of three channels, as a BMP file the handheld shows is read, are
// opaque; a picture wider than the program's rows hold is cut to them.
TEST(PagePicture, MadeBmpOfRgbRowsIsCutToTheWidestMadeRow) {
  constexpr int Width = 21900, Kept = 21844;
  std::vector<uint8_t> rgb(static_cast<size_t>(Width) * 3 * 2);
  for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<uint8_t>(i / 3 % 251);
  std::vector<uint8_t> bmp = MadeBmp({rgb.data(), Width, 2, 3}, false, None);
  EXPECT_EQ(U32(bmp, 18), static_cast<uint32_t>(Kept));
  ASSERT_EQ(bmp.size(), 54u + 2u * 65532u);
  for (int y : {0, 1})
    for (int x : {0, 1, Kept - 1}) {
      int v = (y * Width + x) % 251;
      EXPECT_EQ(Pixel(bmp, x, y), (std::array<int, 3>{v, v, v})) << x << ", " << y;
    }
}

}  // namespace
}  // namespace web
