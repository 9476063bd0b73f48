#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "machine/shown_screen.h"
#include "tests/decoder/fixtures.h"
#include "tests/support/run_pexlo.h"

namespace {

using namespace testing_support;
using namespace decoder_tests;

// A dim photograph of low contrast: its lightness between 90 and 160, a
// third of the range, in a slope with grain and a tint.
tools::BmpPicture LowContrastPhotograph() {
  tools::BmpPicture p;
  p.width = 640;
  p.height = 240;
  p.pixel = [](int32_t x, int32_t y) {
    int grain = static_cast<int>((x * 7919u + y * 104729u) % 17) - 8;
    int v = std::clamp(98 + x * 40 / 640 + y * 14 / 240 + grain, 90, 160);
    return static_cast<uint32_t>((v + 4) << 16 | v << 8 | (v - 4));
  };
  return p;
}

// How much of the screen each of the four values covers, 0 to 1.
std::array<double, 4> Shares(const RunResult& run) {
  machine::ScreenValues values;
  machine::ReadScreenValues(run.screen.data(), values);
  std::array<size_t, 4> counts{};
  for (uint8_t v : values) ++counts[v];
  std::array<double, 4> shares;
  for (int v = 0; v < 4; ++v) shares[v] = static_cast<double>(counts[v]) / values.size();
  return shares;
}

double Darkness(const RunResult& run) {
  std::array<double, 4> s = Shares(run);
  return s[1] + 2 * s[2] + 3 * s[3];
}

// The picture, shown and left standing.
RunResult Show(const TempDrive& drive, std::vector<std::string> options, const std::string& picture) {
  options.push_back("-r");
  options.push_back(picture);
  return RunPexlo(drive, options);
}

class TonedRun : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HaveConvert()) GTEST_SKIP() << "ImageMagick's convert is not installed";
  }
};

// Without a tone the photograph takes two of the four greys; stretched, it
// takes all four, as a BMP file too under --decode (without it, a BMP the
// handheld shows is shown as stored); the settings that change nothing
// leave it as it was.
TEST_F(TonedRun, AutoLevelsSpreadALowContrastPhotographOverTheFourGreys) {
  TempDrive drive;
  drive.write("PHOTO.BMP", tools::EncodeBmp(LowContrastPhotograph()));
  ASSERT_TRUE(Convert(drive, "PHOTO.BMP PHOTO.PNG"));
  RunResult plain = Show(drive, {"--decode"}, "PHOTO.PNG");
  std::array<double, 4> before = Shares(plain);
  EXPECT_LE(std::count_if(before.begin(), before.end(), [](double s) { return s >= 0.01; }), 2);
  RunResult toned = Show(drive, {"--tone=auto"}, "PHOTO.PNG");
  for (double share : Shares(toned)) EXPECT_GE(share, 0.05);
  EXPECT_EQ(Show(drive, {"--tone=auto", "--decode"}, "PHOTO.BMP").screen, toned.screen);
  RunResult stored = Show(drive, {}, "PHOTO.BMP");
  EXPECT_EQ(Show(drive, {"--tone=auto"}, "PHOTO.BMP").screen, stored.screen);
  EXPECT_EQ(Show(drive, {"--decode"}, "PHOTO.BMP").screen, stored.screen);
  EXPECT_EQ(Show(drive, {"--tone=none", "--gamma=1", "--contrast=0", "--brightness=0", "--decode"}, "PHOTO.PNG")
                .screen,
            plain.screen);
}

// Each setting reaches the screen the way it says.
TEST_F(TonedRun, GammaContrastAndBrightnessMoveTheGreys) {
  TempDrive drive;
  drive.write("PHOTO.BMP", tools::EncodeBmp(LowContrastPhotograph()));
  ASSERT_TRUE(Convert(drive, "PHOTO.BMP PHOTO.PNG"));
  double base = Darkness(Show(drive, {"--decode"}, "PHOTO.PNG"));
  EXPECT_LT(Darkness(Show(drive, {"--gamma=3"}, "PHOTO.PNG")), base - 0.5);
  EXPECT_GT(Darkness(Show(drive, {"--gamma=0.4"}, "PHOTO.PNG")), base + 0.5);
  EXPECT_LT(Darkness(Show(drive, {"--brightness=40"}, "PHOTO.PNG")), base - 0.5);
  EXPECT_GT(Darkness(Show(drive, {"--brightness=-40"}, "PHOTO.PNG")), base + 0.5);
  std::array<double, 4> steep = Shares(Show(drive, {"--tone=auto", "--contrast=10"}, "PHOTO.PNG"));
  std::array<double, 4> stretched = Shares(Show(drive, {"--tone=auto"}, "PHOTO.PNG"));
  EXPECT_GT(steep[0] + steep[3], stretched[0] + stretched[3] + 0.1);
}

// A white drawing over transparency disappears over the default white and
// shows over black, whether the picture is colour or grey with alpha.
TEST_F(TonedRun, ADrawingOverTransparencyShowsOverTheBackgroundChosen) {
  TempDrive drive;
  ASSERT_TRUE(Convert(drive, "-size 200x100 xc:none -fill white -draw 'circle 100,50 100,10' DRAW.PNG"));
  ASSERT_TRUE(Convert(drive, "DRAW.PNG -colorspace gray -define png:color-type=4 GREY.PNG"));
  std::array<double, 4> white = Shares(Show(drive, {"--decode"}, "DRAW.PNG"));
  EXPECT_EQ(white[0], 1.0);
  for (const char* picture : {"DRAW.PNG", "GREY.PNG"}) {
    RunResult black = Show(drive, {"--background=black"}, picture);
    std::array<double, 4> shares = Shares(black);
    // 200 x 100 drawn: the circle of radius 40 white, the rest black; the
    // screen beyond it stays as the program leaves it, white.
    double drawn = 200.0 * 100 / (640 * 240), circle = 3.14159 * 40 * 40 / (640 * 240);
    EXPECT_NEAR(shares[3], drawn - circle, 0.01) << picture;
    EXPECT_NEAR(shares[0], 1 - drawn + circle, 0.01) << picture;
    EXPECT_EQ(Show(drive, {"--background=#000"}, picture).screen, black.screen) << picture;
  }
}

// A picture wider than the made BMP's rows hold is toned over the columns
// kept: its levels are those of the cut picture, black and white beyond the
// cut count for nothing, and no row is read past its end.
TEST(TonedWidePicture, IsToneOverTheColumnsTheMadeBmpKeeps) {
  constexpr int32_t Kept = 21844;  // the widest 24-bit row the program holds
  auto picture = [](int32_t width) {
    tools::BmpPicture p = LowContrastPhotograph();
    p.width = width;
    auto left = p.pixel;
    p.pixel = [left](int32_t x, int32_t y) { return x < Kept ? left(x % 640, y) : x % 2 ? 0xFFFFFFu : 0u; };
    return p;
  };
  TempDrive drive;
  drive.write("WIDE.BMP", tools::EncodeBmp(picture(40000)));
  drive.write("CUT.BMP", tools::EncodeBmp(picture(Kept)));
  RunResult wide = Show(drive, {"--decode", "--tone=auto"}, "WIDE.BMP");
  RunResult cut = Show(drive, {"--decode", "--tone=auto"}, "CUT.BMP");
  EXPECT_EQ(wide.status, 0) << wide.err;
  EXPECT_EQ(wide.screen, cut.screen);
  EXPECT_NE(cut.screen, Show(drive, {}, "CUT.BMP").screen);
}

}  // namespace
