#include "bmp/bmp_rule.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/pictures.h"

namespace {

using testing_support::Put16;
using testing_support::Put32;
using testing_support::TestBmp;

// The headers of a 24-bit picture with some fields spoilt.
struct Spoilt {
  const char* what;
  uint32_t infoSize = 40, compression = 0;
  int32_t width = 16, height = 16;
  uint16_t bits = 24;
};

std::vector<uint8_t> HeadOf(const Spoilt& s) {
  std::vector<uint8_t> bytes = TestBmp(24, 1, 1);
  bytes.resize(BmpHeadSize);
  Put32(bytes, 14, s.infoSize);
  Put32(bytes, 18, static_cast<uint32_t>(s.width));
  Put32(bytes, 22, static_cast<uint32_t>(s.height));
  Put16(bytes, 28, s.bits);
  Put32(bytes, 30, s.compression);
  return bytes;
}

// The verdict is the loader's first failing test, in its order; the words
// name what a person mends first, and say whether another tool can make a
// picture of the same pixels that the handheld shows.
TEST(BmpRule, EachRefusalHasItsVerdictAndWords) {
  struct Case {
    Spoilt head;
    BmpVerdict verdict;
    std::string words;  // between "a BMP picture with " and ", which the handheld does not show"
    bool convertible;
  } cases[] = {
      {{"plain"}, BmpShown, "", false},
      {{"RLE", 40, 1}, BmpCompressed, "RLE compression (8 bits)", true},
      {{"unknown compression", 40, 7}, BmpCompressed, "compression 7", true},
      {{"OS/2 header, pixels where the compression field would be", 12, 0x00FF00FF}, BmpCompressed,
       "an OS/2 header", true},
      {{"OS/2 header", 12}, BmpInfoSizeOutOfRange, "an OS/2 header", true},
      {{"header of 39 bytes, and compressed", 39, 2}, BmpCompressed, "a header of 39 bytes", true},
      {{"negative width", 40, 0, -1}, BmpNegativeWidth, "a negative width", false},
      {{"no row count", 40, 0, 16, INT32_MIN}, BmpHeightOutOfRange, "a height of -2147483648", false},
      {{"width 0", 40, 0, 0}, BmpNoRow, "a width of 0", false},
      {{"0 bits", 40, 0, 16, 16, 0}, BmpNoRow, "0 bits a pixel", false},
      {{"rows too long", 40, 0, 30000}, BmpNoRow, "rows of 90000 bytes, more than 65532", false},
      {{"32 bits, rows too long", 40, 0, 20000, 16, 32}, BmpNoRow, "32 bits a pixel", true},
      {{"16 bits, rows that fit", 40, 0, 30000, 16, 16}, BmpDepthNotShown, "16 bits a pixel", true},
      {{"3 bits", 40, 0, 16, 16, 3}, BmpDepthNotShown, "3 bits a pixel", false},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> head = HeadOf(c.head);
    BmpFileHeader file{};
    BmpInfoHeader info{};
    ASSERT_TRUE(DecodeBmpHead(head.data(), head.size(), file, info)) << c.head.what;
    EXPECT_EQ(BmpVerdictOf(info), c.verdict) << c.head.what;
    EXPECT_EQ(BmpVerdictOf(head.data(), head.size()), c.verdict) << c.head.what;
    if (c.verdict == BmpShown) continue;
    BmpReason reason = BmpReasonOf(c.verdict, info);
    EXPECT_EQ(reason.text, "a BMP picture with " + c.words + ", which the handheld does not show") << c.head.what;
    EXPECT_EQ(reason.convertible, c.convertible) << c.head.what;
  }
}

TEST(BmpRule, TooFewBytesOrNoMarkAreNoBmp) {
  std::vector<uint8_t> head = HeadOf({"plain"});
  BmpFileHeader file{};
  BmpInfoHeader info{};
  EXPECT_FALSE(DecodeBmpHead(head.data(), BmpHeadSize - 1, file, info));
  EXPECT_EQ(BmpVerdictOf(head.data(), BmpHeadSize - 1), BmpNotBmp);
  head[1] = 'A';
  EXPECT_EQ(BmpVerdictOf(head.data(), head.size()), BmpNotBmp);
  EXPECT_STREQ(BmpReasonOf(BmpNotBmp, info).text, "not a BMP picture");
}

// The widest picture of each depth is the last whose rows the loader holds.
TEST(BmpRule, TheWidestPictureOfEachDepthIsTheLastWithRows) {
  for (const BmpDepth& depth : BmpDepths) {
    int32_t widest = WidestBmp(depth.bits);
    EXPECT_NE(BmpRowBytes(widest, depth.bits), 0) << depth.bits;
    EXPECT_GT(BmpRowBytes(widest, depth.bits), MaxRowBytes - 4) << depth.bits;
    EXPECT_EQ(BmpRowBytes(widest + 1, depth.bits), 0) << depth.bits;
  }
  EXPECT_EQ(WidestBmp(24), 21844);
}

}  // namespace
