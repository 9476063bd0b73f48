// Pictures of other formats without a flag: decoded and fitted by default,
// told by their bytes; a fitted picture fills the screen, centred on white,
// so that its MGG file holds it alone in any batch.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "tests/decoder/fixtures.h"
#include "tests/support/pictures.h"
#include "tests/support/run_pexlo.h"

namespace {

using namespace testing_support;
using namespace decoder_tests;
namespace fs = std::filesystem;

class OtherFormats : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HaveConvert()) GTEST_SKIP() << "ImageMagick's convert is not installed";
  }
};

std::map<std::string, std::vector<uint8_t>> TakeMgg(const TempDrive& drive) {
  std::map<std::string, std::vector<uint8_t>> saved;
  for (const std::string& name : drive.names()) {
    if (name.size() < 4 || (name.substr(name.size() - 4) != ".MGG" && name.substr(name.size() - 4) != ".mgg")) continue;
    saved[name] = drive.read(name);
    fs::remove(drive.path() / name);
  }
  return saved;
}

TEST_F(OtherFormats, AreShownWithoutAFlagRefusedBmpsStayRefused) {
  TempDrive drive;
  ASSERT_TRUE(Convert(drive, "-size 800x600 plasma:fractal -seed 2 -quality 90 'Rose Garden.jpg'"));
  ASSERT_TRUE(Convert(drive, "-size 300x200 gradient:red-blue SHOT.PNG"));
  ASSERT_TRUE(Convert(drive, "-size 120x90 gradient:black-white ANIM.GIF"));
  ASSERT_TRUE(Convert(drive, "SHOT.PNG PNGNAMED.BMP"));  // by its bytes, not its name
  std::vector<uint8_t> rle = TestBmp(8, 8, 8);
  Put32(rle, 30, 1);
  drive.write("RLE.BMP", rle);
  drive.write("NOTES.JPG", {'n', 'o', 't', 'e', 's'});
  RunResult run = RunPexlo(drive, {"-s", "Rose Garden.jpg", "SHOT.PNG", "ANIM.GIF", "PNGNAMED.BMP", "RLE.BMP", "NOTES.JPG"});
  EXPECT_EQ(run.err, "pexlo: " + (drive.path() / "RLE.BMP").string() +
                         ": a BMP picture with RLE compression (8 bits), which the handheld does not show (--decode "
                         "shows it; convert IN -compress none BMP3:OUT.bmp makes one the handheld shows)\n"
                         "pexlo: " + (drive.path() / "NOTES.JPG").string() + ": not a BMP picture\n");
  EXPECT_EQ(run.status, 1);
  for (const char* mgg : {"Rose Garden.mgg", "SHOT.MGG", "ANIM.MGG", "PNGNAMED.MGG"})
    EXPECT_EQ(drive.read(mgg).size(), 4u + 240 * 256) << mgg;
  EXPECT_FALSE(drive.exists("RLE.MGG"));

  // --no-decode: the handheld's own refusal for every other format.
  RunResult refused = RunPexlo(drive, {"--no-decode", "-s", "SHOT.PNG"});
  EXPECT_EQ(refused.err, "pexlo: " + (drive.path() / "SHOT.PNG").string() + ": not a BMP picture\n");
  EXPECT_EQ(refused.status, 1);
}

// A picture smaller than the screen lies in the middle of white, its corner
// at ((640 - w) / 2, (240 - h) / 2); with -w it is repeated instead.
TEST_F(OtherFormats, AFittedPictureLiesInTheMiddleOfWhite) {
  TempDrive drive;
  ASSERT_TRUE(Convert(drive, "-size 101x51 xc:black P.PNG"));
  // A tone reaches the picture alone: the white around it stays white.
  for (const char* tone : {"--tone=none", "--brightness=-100"}) {
    RunResult run = RunPexloOn(PatternedScreen(), drive, {"--fit", tone, "-r", "P.PNG"});
    // 101 x 51: columns 269 to 369, rows 94 to 144; four pixels a byte.
    for (int y : {0, 93, 94, 144, 145, 239}) {
      std::vector<uint8_t> row = run.row(y);
      bool black = y >= 94 && y <= 144;
      EXPECT_EQ(row[0], 0x00) << tone << " " << y;
      EXPECT_EQ(row[66], 0x00) << tone << " " << y;                 // x 264..267
      EXPECT_EQ(row[67], black ? 0xFC : 0x00) << tone << " " << y;  // x 268 white, 269..271 black (the first in the low bits)
      EXPECT_EQ(row[80], black ? 0xFF : 0x00) << tone << " " << y;
      EXPECT_EQ(row[92], black ? 0x0F : 0x00) << tone << " " << y;  // x 368, 369 black, 370, 371 white
      EXPECT_EQ(row[159], 0x00) << tone << " " << y;
    }
  }
  RunResult tiled = RunPexloOn(PatternedScreen(), drive, {"-r", "-w", "P.PNG"});
  for (int y : {0, 120, 239}) EXPECT_EQ(tiled.row(y), std::vector<uint8_t>(160, 0xFF)) << y;
}

// One program run over a folder of pictures of every proportion: each MGG
// file holds its own picture alone, as when it is converted by itself.
TEST_F(OtherFormats, AFittedBatchGivesWhatEachPictureGivesAlone) {
  TempDrive drive;
  ASSERT_TRUE(Convert(drive, "-size 1600x1200 plasma:fractal -seed 3 -quality 90 A.JPG"));
  ASSERT_TRUE(Convert(drive, "-size 2000x200 gradient:red-blue B.PNG"));
  ASSERT_TRUE(Convert(drive, "-size 100x50 xc:gray60 C.GIF"));
  ASSERT_TRUE(Convert(drive, "-size 200x900 gradient:white-black D.PNG"));
  drive.write("E.BMP", TestBmp(24, 900, 700));
  drive.write("F.BMP", TestBmp(8, 100, 1000));
  for (const char* options : {"--fit", "--fit=fill"}) {
    for (const char* name : {"A.JPG", "B.PNG", "C.GIF", "D.PNG", "E.BMP", "F.BMP"})
      RunPexloOn(PatternedScreen(), drive, {options, "-s", name});
    std::map<std::string, std::vector<uint8_t>> alone = TakeMgg(drive);
    ASSERT_EQ(alone.size(), 6u);
    RunResult batch = RunPexloOn(PatternedScreen(), drive, {options, "-s", "*.*"});
    EXPECT_EQ(batch.err, "");
    EXPECT_EQ(TakeMgg(drive), alone) << options;
  }
}

// Two files of one run saved as one MGG file: a line names both and the
// file, the status is 1, and the file holds the later picture.
TEST_F(OtherFormats, TwoPicturesSavedAsOneMggFileAreNamed) {
  TempDrive drive;
  ASSERT_TRUE(Convert(drive, "-size 800x600 plasma:fractal -seed 9 -quality 90 sunset.jpg"));
  ASSERT_TRUE(Convert(drive, "-size 640x240 gradient:white-black sunset.png"));
  RunPexlo(drive, {"-s", "sunset.png"});
  std::map<std::string, std::vector<uint8_t>> png = TakeMgg(drive);
  std::string at = drive.path().string() + "/";
  for (const std::vector<std::string>& args : {std::vector<std::string>{"-s", "sunset.jpg", "sunset.png"},
                                               {"-s", "sunset.*"}}) {
    RunResult run = RunPexlo(drive, args);
    EXPECT_EQ(run.err, "pexlo: " + at + "sunset.png: saved as " + at + "sunset.MGG, which " + at +
                           "sunset.jpg was saved as earlier in the run: it now holds " + at + "sunset.png\n")
        << args.back();
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(TakeMgg(drive), png);
  }
  // The same file twice is no clash.
  RunResult twice = RunPexlo(drive, {"-s", "sunset.png", "sunset.png"});
  EXPECT_EQ(twice.err, "");
  EXPECT_EQ(twice.status, 0);
}

}  // namespace
