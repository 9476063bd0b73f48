/*
 * Runs the program on BMP pictures of many depths, widths, heights and header forms and checks the
 * screen and text it leaves. Most tests encode a picture, run it through Show and compare the
 * final screen with Expected, which builds its rows from RefRow. Both begin with the same
 * patterned screen, so a byte drawn outside the picture appears as a difference. Refused files are
 * judged by their messages and an unchanged screen.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "bmp/row_converters.h"
#include "tests/support/pictures.h"
#include "tests/support/reference.h"
#include "tests/support/run_pexlo.h"

namespace {

using namespace testing_support;

// Shows one picture with -r over a patterned screen.
RunResult Show(const std::vector<uint8_t>& bmp, std::vector<std::string> options = {}) {
  TempDrive drive;
  drive.write("P.BMP", bmp);
  options.insert(options.begin(), "-r");
  options.push_back("P.BMP");
  return RunPexloOn(PatternedScreen(), drive, options);
}

// The screen the picture must leave: its rows and bytes from the rules, the
// rest of the patterned screen as it was.
std::vector<uint8_t> Expected(const tools::BmpPicture& p) {
  std::vector<uint8_t> screen = PatternedScreen();
  int rows = std::min(p.height, 240);
  for (int y = 0; y < rows; ++y) {
    // The row number goes in twice, as the picture row and as the number used for dithering; for
    // rows drawn straight to the screen the two are equal.
    std::vector<uint8_t> row = RefRow(p, y, y);
    // Screen rows lie 256 bytes apart, but only the bytes RefRow returns are replaced, so the
    // pattern remains to the right of a narrow picture.
    std::copy(row.begin(), row.end(), screen.begin() + 256 * y);
  }
  return screen;
}

TEST(Pictures, EveryDepthAndWidthAsTheRulesSay) {
  const int32_t widths[] = {1, 3, 4, 5, 9, 12, 13, 33, 637, 638, 640, 701};
  for (const BmpDepth& depth : BmpDepths) {
    uint16_t bits = depth.bits;
    for (int32_t width : widths) {
      for (int32_t height : {1, 97, 240}) {
        if (width > 640 && height != 97) continue;
        tools::BmpPicture p = TestPicture(bits, width, height);
        RunResult run = Show(tools::EncodeBmp(p));
        EXPECT_EQ(run.screen, Expected(p)) << bits << " bits, " << width << " x " << height;
      }
    }
  }
}

TEST(Pictures, TallerThanTheScreenShowsItsTopRows) {
  for (uint16_t bits : {1, 8, 24}) {
    tools::BmpPicture p = TestPicture(bits, 100, 300);
    EXPECT_EQ(Show(tools::EncodeBmp(p), {"-z"}).screen, Expected(p)) << bits;
  }
}

TEST(Pictures, LargerInformationHeadersShowTheSame) {
  for (const BmpDepth& depth : BmpDepths) {
    uint16_t bits = depth.bits;
    std::vector<uint8_t> plain = Show(tools::EncodeBmp(TestPicture(bits, 77, 50, 40))).screen;
    EXPECT_EQ(Show(tools::EncodeBmp(TestPicture(bits, 77, 50, 108))).screen, plain) << bits;
    EXPECT_EQ(Show(tools::EncodeBmp(TestPicture(bits, 77, 50, 124))).screen, plain) << bits;
  }
}

TEST(Pictures, RowsAreFoundWhereTheHeaderSaysEvenPastAGap) {
  for (uint16_t bits : {1, 8, 24}) {
    tools::BmpPicture p = TestPicture(bits, 50, 30);
    std::vector<uint8_t> bmp = tools::EncodeBmp(p), gapped = bmp;
    // Two bytes of the little-endian offset are enough while it is below 65536; 36 and 04 hex, for
    // example, give 1078.
    uint32_t offBits = bmp[10] | bmp[11] << 8;
    gapped.insert(gapped.begin() + offBits, 16, 0xEE);  // bytes between the palette and the rows
    // The offset must move with the rows, or the 16 filler bytes would be read as picture data.
    Put32(gapped, 10, offBits + 16);
    EXPECT_EQ(Show(gapped).screen, Expected(p)) << bits;
  }
}

TEST(Pictures, TopDownRowsShowAsBottomUp) {
  for (uint16_t bits : {1, 4, 24}) {
    for (int32_t height : {50, 240}) {
      tools::BmpPicture p = TestPicture(bits, 90, height);
      std::vector<uint8_t> bottomUp = Show(tools::EncodeBmp(p)).screen;
      p.topDown = true;
      EXPECT_EQ(Show(tools::EncodeBmp(p)).screen, bottomUp) << bits << " " << height;
    }
  }
}

TEST(Pictures, DiagnosticsUnderDebug) {
  TempDrive drive;
  drive.write("A.BMP", TestBmp(24, 800, 600));
  RunResult run = RunPexlo(drive, {"-d", "-z", "A.BMP"});
  EXPECT_EQ(run.out,
            "infile=A.BMP\nFileName=A.BMP\n"
            "A.BMP is ( 800 * 600 ) 24 bit plane BMP file\nbiClrUsed = 0\nPlease push any key\n");
  EXPECT_EQ(run.traced("wait").size(), 1u);
}

// Files the loader refuses: the message under -d, and nothing drawn.
TEST(Pictures, RefusedFiles) {
  // Overwrites one little-endian header field of a 16 x 16 picture, so a refusal comes from that
  // field alone.
  auto spoiled = [](uint16_t bits, size_t at, uint32_t value, int bytes = 4) {
    std::vector<uint8_t> bmp = TestBmp(bits, 16, 16);
    if (bytes == 4) Put32(bmp, at, value); else Put16(bmp, at, static_cast<uint16_t>(value));
    return bmp;
  };
  std::vector<uint8_t> shortFile = TestBmp(24, 16, 16);
  // A 14-byte file header and a 40-byte information header make 54 bytes, so 53 is one too few.
  shortFile.resize(53);
  // debugOut is expected only with -d, out in both runs. Compression 65537 is reported as 1, its
  // low 16 bits, and a width of 21846 needs 21846 * 3 = 65538 bytes a row, more than 16 bits can
  // count.
  struct Row {
    const char* what;
    std::vector<uint8_t> bmp;
    std::string debugOut;
    std::string out;
  } rows[] = {
      {"not BMP", spoiled(24, 0, 0x4D43, 2), "This file is not BMP file\n", ""},
      {"short", shortFile, "This file is not BMP file\n", ""},
      {"RLE8", spoiled(8, 30, 1), "biCompression = 1\n", ""},
      {"RLE4", spoiled(4, 30, 2), "biCompression = 2\n", ""},
      {"compression 65537", spoiled(24, 30, 65537), "biCompression = 1\n", ""},
      {"16 bits", spoiled(24, 28, 16, 2), "", ""},
      {"32 bits", spoiled(24, 28, 32, 2), "", ""},
      {"info 12", spoiled(24, 14, 12), "biSize = 12\n", ""},
      {"info 125", spoiled(24, 14, 125), "biSize = 125\n", ""},
      {"negative width", spoiled(24, 18, static_cast<uint32_t>(-16)), "biWidth = -16\n", ""},
      {"zero width", spoiled(24, 18, 0), "", "No room for working memory"},
      {"row too long", spoiled(24, 18, 21846), "", "No room for working memory"},
  };
  for (const Row& row : rows) {
    RunResult quiet = Show(row.bmp);
    EXPECT_EQ(quiet.out, row.out) << row.what;
    EXPECT_EQ(quiet.screen, PatternedScreen()) << row.what;
    RunResult debug = Show(row.bmp, {"-d"});
    size_t facts = debug.out.find("FileName=P.BMP\n");
    // Without this stop, npos + 15 would wrap round to 14 and the cut below would begin at a
    // meaningless place.
    ASSERT_NE(facts, std::string::npos);
    // 15 and, below, 20 are the lengths of the two marker lines. Cutting through them leaves only
    // the refusal text, whether or not the run got as far as the key prompt.
    std::string after = debug.out.substr(facts + 15);
    if (after.find("Please push any key\n") != std::string::npos)
      after = after.substr(after.find("Please push any key\n") + 20);
    EXPECT_EQ(after, row.debugOut + row.out) << row.what;
  }
}

TEST(Pictures, TheLongestRowThatFitsIsShown) {
  tools::BmpPicture p = TestPicture(24, 21844, 3);  // 65,532 bytes a row
  RunResult run = Show(tools::EncodeBmp(p));
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.screen, Expected(p));
  // One pixel more makes 65535 bytes, which padding to a multiple of four raises to 65536.
  EXPECT_EQ(Show(tools::EncodeBmp(TestPicture(24, 21845, 3))).out, "No room for working memory");
}

TEST(Pictures, EachPictureDrawsOverTheLast) {
  TempDrive drive;
  tools::BmpPicture big = TestPicture(24, 200, 100), small = TestPicture(8, 20, 10);
  drive.write("A.BMP", tools::EncodeBmp(big));
  drive.write("B.BMP", tools::EncodeBmp(small));
  RunResult run = RunPexloOn(PatternedScreen(), drive, {"-r", "*.bmp"});
  std::vector<uint8_t> expected = Expected(big);
  // The small picture covers five bytes (20 pixels at four a byte) of ten rows; everywhere else
  // the big one must still show.
  for (int y = 0; y < 10; ++y) {
    std::vector<uint8_t> row = RefRow(small, y, y);
    std::copy(row.begin(), row.end(), expected.begin() + 256 * y);
  }
  EXPECT_EQ(run.screen, expected);
}

}  // namespace
