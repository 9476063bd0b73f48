// The decoder module called as the host calls it, to see the made file's bytes.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "decoder/decoder_api.h"
#include "tests/decoder/fixtures.h"
#include "tests/support/pictures.h"

namespace {

using namespace testing_support;
using namespace decoder_tests;

struct Made {
  int result = -1;
  std::vector<uint8_t> bytes;
  std::string why;
};

unsigned char* Allocate(void* context, size_t size) {
  auto* bytes = static_cast<std::vector<uint8_t>*>(context);
  bytes->resize(size);
  return bytes->data();
}

Made Make(const std::filesystem::path& path, int fit = PexloFitNone) {
  static const auto make = [] {
    std::filesystem::path module = std::filesystem::path(PEXLO_BINARY).parent_path() / "pexlo_decoder.so";
    void* handle = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    return handle ? reinterpret_cast<PexloMakeFunction>(dlsym(handle, "PexloMakePicture")) : nullptr;
  }();
  Made made;
  if (!make) return made;
  char why[256] = "";
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);  // a file that cannot be opened is handed over as -1
  made.result = make(fd, fit, nullptr, Allocate, &made.bytes, why, sizeof why);
  if (fd >= 0) close(fd);
  made.why = why;
  return made;
}

TEST(DecoderModule, SixteenBitChannelsAreRoundedToEight) {
  TempDrive drive;
  // 25828 is 100.498 times 257, 25829 100.502: shifting would give 100 twice.
  drive.write("P.PNG", tools::Png16({{25828, 25829, 65535}, {0, 128, 129}}));
  Made made = Make(drive.path() / "P.PNG");
  ASSERT_EQ(made.result, PexloMadeBmp) << made.why;
  ASSERT_EQ(made.bytes.size(), 54u + 8);
  std::vector<uint8_t> pixels(made.bytes.begin() + 54, made.bytes.end());
  EXPECT_EQ(pixels, (std::vector<uint8_t>{255, 101, 100, 1, 0, 0, 0, 0}));  // blue, green, red; padding
}

TEST(DecoderModule, ShownBmpsStayAsStoredUnlessTheyMustBeFitted) {
  TempDrive drive;
  drive.write("S.BMP", tools::EncodeBmp(EightColours()));
  drive.write("L.BMP", TestBmp(24, 700, 10));
  EXPECT_EQ(Make(drive.path() / "S.BMP").result, PexloAsStored);
  EXPECT_EQ(Make(drive.path() / "S.BMP", PexloFitInside).result, PexloAsStored);
  EXPECT_EQ(Make(drive.path() / "L.BMP").result, PexloAsStored);
  Made fitted = Make(drive.path() / "L.BMP", PexloFitInside);
  ASSERT_EQ(fitted.result, PexloMadeBmp) << fitted.why;
  EXPECT_EQ(fitted.bytes[18] | fitted.bytes[19] << 8, 640);  // biWidth
}

// The handheld shows a 2-bit index v as the grey 3 - v and a 1-bit 1 as
// white, whatever the palette: a fitted picture keeps those greys.
TEST(DecoderModule, OneAndTwoBitPicturesAreFittedAsTheScreenShowsThem) {
  struct Case {
    uint16_t bits;
    uint32_t index;
    uint8_t shown;
  };
  for (const Case& c : std::vector<Case>{{2, 3, 255}, {2, 0, 0}, {1, 1, 255}, {1, 0, 0}}) {
    tools::BmpPicture p;
    p.width = 1280;
    p.height = 480;
    p.bits = c.bits;
    p.palette = std::vector<uint32_t>(1u << c.bits, c.shown ? 0x000000 : 0xFFFFFF);  // the opposite
    p.pixel = [&c](int32_t, int32_t) { return c.index; };
    TempDrive drive;
    drive.write("P.BMP", tools::EncodeBmp(p));
    Made made = Make(drive.path() / "P.BMP", PexloFitInside);
    ASSERT_EQ(made.result, PexloMadeBmp) << made.why;
    EXPECT_EQ(made.bytes[18] | made.bytes[19] << 8, 640) << c.bits;
    EXPECT_EQ(made.bytes[22] | made.bytes[23] << 8, 240) << c.bits;
    std::vector<uint8_t> row(made.bytes.begin() + 54, made.bytes.begin() + 54 + 640 * 3);
    EXPECT_EQ(row, std::vector<uint8_t>(640 * 3, c.shown)) << c.bits << " bits, index " << c.index;
  }
}

TEST(DecoderModule, RowsStoredTopDownAreFittedUpright) {
  for (bool topDown : {false, true}) {
    tools::BmpPicture p;
    p.width = 700;
    p.height = 300;
    p.topDown = topDown;
    p.pixel = [](int32_t, int32_t y) { return y < 150 ? 0xFFFFFFu : 0u; };  // white above black
    TempDrive drive;
    drive.write("P.BMP", tools::EncodeBmp(p));
    Made made = Make(drive.path() / "P.BMP", PexloFitInside | PexloFitTiled);  // the fitted picture alone
    ASSERT_EQ(made.result, PexloMadeBmp) << made.why;
    size_t rowBytes = (560 * 3 + 3) / 4 * 4;
    EXPECT_EQ(made.bytes[54], 0) << topDown;                             // the bottom row, first in the file
    EXPECT_EQ(made.bytes[made.bytes.size() - rowBytes], 255) << topDown;  // the top row, last
  }
}

// Red stored in a wide-gamut profile's numbers (179, 70, 26) comes back red.
TEST(DecoderModule, AnEmbeddedColourProfileIsApplied) {
  const char* wide = "/usr/share/color/icc/ghostscript/rommrgb.icc";
  const char* srgb = "/usr/share/color/icc/ghostscript/srgb.icc";
  if (!HaveConvert() || !std::filesystem::exists(wide) || !std::filesystem::exists(srgb))
    GTEST_SKIP() << "needs ImageMagick and Ghostscript's colour profiles";
  TempDrive drive;
  ASSERT_TRUE(Convert(drive, std::string("-size 4x1 xc:red -profile ") + srgb + " -profile " + wide + " -depth 8 P.PNG"));
  Made made = Make(drive.path() / "P.PNG");
  ASSERT_EQ(made.result, PexloMadeBmp) << made.why;
  EXPECT_LE(made.bytes[54], 8);        // blue
  EXPECT_LE(made.bytes[55], 8);        // green
  EXPECT_GE(made.bytes[56], 247);      // red
}

TEST(DecoderModule, FilesThatCannotBeReadAreRefusedWithTheirReason) {
  // A BMP of no columns and 687 million rows: nothing to read, and no time spent on it.
  std::vector<uint8_t> empty = TestBmp(24, 0, 1);
  Put32(empty, 22, 687880704);
  TempDrive drive;
  drive.write("EMPTY.BMP", empty);
  for (const std::filesystem::path& path : {std::filesystem::path("/nonexistent/P.PNG"), drive.path() / "EMPTY.BMP"}) {
    Made made = Make(path, PexloFitInside);
    EXPECT_EQ(made.result, PexloRefused) << path;
    EXPECT_NE(made.why, "") << path;
    EXPECT_EQ(made.why.find('\n'), std::string::npos) << path;
  }
}

}  // namespace
