/*
 * Checks how --fit brings pictures to the 640 x 240 screen: the size they get, the MGG files saved
 * from them and the colour of clear pixels. Sources are made by convert or by the BMP writers in a
 * temporary drive. Sizes are read by ShownSize from the program's own messages, while the other
 * tests compare screens, so a change to the wording of the -d line breaks the size test alone.
 */
#include <gtest/gtest.h>

#include "tests/decoder/fixtures.h"
#include "tests/support/pictures.h"
#include "tests/support/run_pexlo.h"

namespace {

using namespace testing_support;
using namespace decoder_tests;

// The size of the fitted picture, from the -d line of a run with -w, which
// is handed the picture alone (without -w it lies in the middle of the screen).
std::string ShownSize(const TempDrive& drive, const std::string& option, const std::string& name) {
  std::string out = RunPexlo(drive, {option, "-d", "-z", "-w", name}).out;
  size_t open = out.find("( "), close = out.find(" )");
  // From "( 320 * 240 )" this cuts "320 * 240". If either bracket is missing the whole output is
  // returned, so that a failed comparison prints what the program said.
  return open == std::string::npos || close == std::string::npos ? out : out.substr(open + 2, close - open - 2);
}

class Fit : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HaveConvert()) GTEST_SKIP() << "ImageMagick's convert is not installed";
  }
};

TEST_F(Fit, PicturesAreScaledDownKeepingTheirProportions) {
  TempDrive drive;
  ASSERT_TRUE(Convert(drive, "-size 4000x3000 gradient: PHOTO.PNG"));
  ASSERT_TRUE(Convert(drive, "-size 2000x200 gradient: WIDE.PNG"));
  ASSERT_TRUE(Convert(drive, "-size 100x50 gradient: SMALL.PNG"));
  drive.write("LARGE.BMP", TestBmp(24, 800, 600));
  drive.write("TALL.BMP", TestBmp(8, 100, 1000));
  drive.write("SMALL.BMP", TestBmp(4, 100, 50));
  drive.write("TWO.BMP", TestBmp(2, 1280, 480));
  drive.write("TOPDOWN.BMP", tools::EncodeBmp([] {
    tools::BmpPicture p = TestPicture(8, 900, 300);
    p.topDown = true;
    return p;
  }()));
  // The orientation tag turns the picture a quarter, so 64 x 48 must be reported as 48 x 64, under
  // --decode as well.
  ASSERT_TRUE(Convert(drive, "-size 64x48 gradient: -orient right-top TURNED.TIF"));
  struct Case {
    const char* option;
    const char* name;
    const char* size;
  };
  // Plain --fit uses the smaller of 640 / width and 240 / height for both sides: 900 x 300 gives
  // 0.711 and 0.8, so 640 x 213. With fill each side is limited by itself: 2000 x 200 becomes 640
  // x 200. Neither enlarges, so 100 x 50 stays.
  for (const Case& c : std::vector<Case>{{"--fit", "PHOTO.PNG", "320 * 240"},
                                         {"--fit", "WIDE.PNG", "640 * 64"},
                                         {"--fit", "SMALL.PNG", "100 * 50"},
                                         {"--fit", "LARGE.BMP", "320 * 240"},
                                         {"--fit", "TALL.BMP", "24 * 240"},
                                         {"--fit", "SMALL.BMP", "100 * 50"},
                                         {"--fit", "TWO.BMP", "640 * 240"},
                                         {"--fit", "TOPDOWN.BMP", "640 * 213"},
                                         {"--fit", "TURNED.TIF", "48 * 64"},
                                         {"--decode", "TURNED.TIF", "48 * 64"},
                                         {"--fit=fill", "PHOTO.PNG", "640 * 240"},
                                         {"--fit=fill", "WIDE.PNG", "640 * 200"},
                                         {"--fit=fill", "TALL.BMP", "100 * 240"},
                                         {"--fit=fill", "SMALL.PNG", "100 * 50"}})
    EXPECT_EQ(ShownSize(drive, c.option, c.name), c.size) << c.option << " " << c.name;
}

TEST_F(Fit, SavesAnMggFileBesideEachPicture) {
  TempDrive drive;
  ASSERT_TRUE(Convert(drive, "-size 1600x1200 plasma:fractal -seed 3 -quality 90 ONE.JPG"));
  ASSERT_TRUE(Convert(drive, "-size 1000x900 gradient:red-blue TWO.JPG"));
  RunResult run = RunPexlo(drive, {"--decode", "--fit", "-s", "*.JPG"});
  EXPECT_EQ(run.err, "");
  ASSERT_TRUE(drive.exists("ONE.MGG") && drive.exists("TWO.MGG"));
  EXPECT_EQ(drive.read("ONE.MGG").size(), 4u + 240 * 256);
  // Reopened without options, the saved file must give the screen the fitting run ended on, so it
  // holds the fitted picture and not the original.
  RunResult shown = RunPexlo(drive, {"TWO.MGG"});
  EXPECT_EQ(shown.screen, run.screen);  // the last picture's screen
}

TEST_F(Fit, ClearPixelsShowWhite) {
  TempDrive drive;
  ASSERT_TRUE(Convert(drive, "-size 1280x480 xc:none -fill black -draw 'rectangle 0,0 639,479' P.PNG"));
  // Starting from a patterned screen makes sure that white is really drawn; on a blank one, clear
  // pixels left untouched would pass too.
  RunResult run = RunPexloOn(PatternedScreen(), drive, {"--fit", "-r", "P.PNG"});
  for (int y = 0; y < 240; y += 47) {
    std::vector<uint8_t> row = run.row(y);
    // Halved to 640 x 240, the picture has its edge at x = 320, which is byte 80 of a 160-byte
    // row. Bytes 79 and 80 are left out, as scaling may blend the colours there.
    EXPECT_EQ(std::vector<uint8_t>(row.begin(), row.begin() + 79), std::vector<uint8_t>(79, 0xFF)) << y;
    EXPECT_EQ(std::vector<uint8_t>(row.begin() + 81, row.end()), std::vector<uint8_t>(79, 0x00)) << y;
  }
}

}  // namespace
