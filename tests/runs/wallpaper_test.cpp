/*
 * Checks that -w repeats a picture over the whole screen. Tile runs the program over the patterned
 * screen, and Tiled works out the expected result from Drawn, the picture before any repetition.
 * The comparisons cover full screens, hidden bytes included.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/support/pictures.h"
#include "tests/support/reference.h"
#include "tests/support/run_pexlo.h"

namespace {

using namespace testing_support;

// The screen after the picture is drawn over the patterned screen.
std::vector<uint8_t> Drawn(const tools::BmpPicture& p) {
  std::vector<uint8_t> screen = PatternedScreen();
  for (int y = 0; y < std::min(p.height, 240); ++y) {
    std::vector<uint8_t> row = RefRow(p, y, y);
    std::copy(row.begin(), row.end(), screen.begin() + 256 * y);
  }
  return screen;
}

// Tiling by its result: shown byte b of row r holds byte b mod c of row
// r mod height as drawn (c = width div 4; no repeat across when c is 0 or
// the picture is 640 wide); hidden bytes stay.
std::vector<uint8_t> Tiled(const tools::BmpPicture& p) {
  std::vector<uint8_t> drawn = Drawn(p), screen = drawn;
  int width = std::min(p.width, 640), height = std::min(p.height, 240), c = width / 4;
  // An empty picture has nothing to repeat, and the modulo below would divide by zero.
  if (height == 0) return screen;
  for (int r = 0; r < 240; ++r)
    for (int b = 0; b < 160; ++b) {
      // A width of 10 gives c = 2, so byte 5 takes byte 1 and the last two pixels are not
      // repeated. Reading from drawn, not screen, keeps copied tiles out of the source.
      int sb = width < 640 && c > 0 ? b % c : b;
      screen[256 * r + b] = drawn[256 * (r % height) + sb];
    }
  return screen;
}

RunResult Tile(const tools::BmpPicture& p, std::vector<std::string> args = {}) {
  TempDrive drive;
  drive.write("W.BMP", tools::EncodeBmp(p));
  args.insert(args.begin(), {"-r", "-w"});
  args.push_back("W.BMP");
  return RunPexloOn(PatternedScreen(), drive, args);
}

TEST(Wallpaper, RepeatsAcrossAndDown) {
  // The width of 800 is clipped to 640 and repeats downwards only; widths 1 and 3 give c = 0 and
  // do the same.
  struct Size {
    uint16_t bits;
    int32_t width, height;
  } sizes[] = {{24, 10, 10},  {24, 640, 100}, {8, 100, 240}, {4, 639, 17}, {1, 3, 20},
               {2, 5, 7},     {24, 800, 100}, {8, 1, 1},     {1, 33, 239}, {24, 48, 0}};
  for (const Size& s : sizes) {
    tools::BmpPicture p = TestPicture(s.bits, s.width, s.height);
    EXPECT_EQ(Tile(p).screen, Tiled(p)) << s.bits << " bits " << s.width << " x " << s.height;
  }
}

TEST(Wallpaper, AFullScreenPictureIsNotTiled) {
  tools::BmpPicture p = TestPicture(24, 640, 240);
  EXPECT_EQ(Tile(p).screen, Drawn(p));
}

// The buffer is still allocated, 25 bytes * 300 rows = 7500, and freed once, but no scrolling
// starts; the first 240 rows are repeated across.
TEST(Wallpaper, WinsOverScrolling) {
  tools::BmpPicture p = TestPicture(24, 100, 300);
  RunResult run = Tile(p, {"-d"});
  EXPECT_EQ(run.out.find("ZuriFlag on"), std::string::npos);
  EXPECT_EQ(run.traced("alloc far"), (std::vector<std::string>{"alloc far 7500 ok"}));
  EXPECT_EQ(run.traced("free far"), (std::vector<std::string>{"free far 7500"}));
  EXPECT_EQ(run.screen, Tiled(p));
}

TEST(Wallpaper, SavedFileHoldsTheTiledScreen) {
  TempDrive drive;
  tools::BmpPicture p = TestPicture(4, 30, 20);
  drive.write("W.BMP", tools::EncodeBmp(p));
  RunResult run = RunPexloOn(PatternedScreen(), drive, {"-r", "-w", "-s", "W.BMP"});
  std::vector<uint8_t> mgg = drive.read("W.MGG"), tiled = Tiled(p);
  ASSERT_EQ(mgg.size(), 4u + 240 * 256);
  EXPECT_TRUE(std::equal(mgg.begin() + 4, mgg.end(), tiled.begin()));
}

}  // namespace
