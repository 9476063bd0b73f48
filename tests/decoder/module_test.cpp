// The decoder module called as the host calls it, to see the made file's bytes.
#include <dlfcn.h>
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
  made.result = make(path.c_str(), fit, Allocate, &made.bytes, why, sizeof why);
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

TEST(DecoderModule, AFileThatCannotBeReadIsRefusedWithItsReason) {
  Made made = Make("/nonexistent/P.PNG");
  EXPECT_EQ(made.result, PexloRefused);
  EXPECT_NE(made.why, "");
  EXPECT_EQ(made.why.find('\n'), std::string::npos);
}

}  // namespace
