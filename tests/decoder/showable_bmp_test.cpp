// A BMP file the program refuses only for the length of its rows, under
// --decode: made into one it shows, as wide as its rows hold, whose left
// columns are the picture's own.
#include <gtest/gtest.h>

#include <string>

#include "bmp/bmp_rule.h"
#include "tests/support/pictures.h"
#include "tests/support/run_pexlo.h"

namespace {

using namespace testing_support;

TEST(ShowableBmp, RowsTooLongForTheProgramAreMadeIntoOneItShows) {
  struct Case {
    uint16_t bits;
    int32_t width;
  } cases[] = {{24, 22000}, {8, 65535}};
  for (const Case& c : cases) {
    tools::BmpPicture wide = TestPicture(c.bits, c.width, 4), left = wide;
    left.width = 640;
    TempDrive drive;
    drive.write("WIDE.BMP", tools::EncodeBmp(wide));
    drive.write("LEFT.BMP", tools::EncodeBmp(left));
    RunResult refused = RunPexlo(drive, {"-d", "WIDE.BMP"});
    EXPECT_EQ(refused.status, 1) << c.bits;
    EXPECT_NE(refused.out.find("No room for working memory"), std::string::npos) << c.bits;
    RunResult made = RunPexlo(drive, {"--decode", "-d", "-s", "WIDE.BMP"});
    EXPECT_EQ(made.status, 0) << c.bits << ": " << made.err;
    EXPECT_EQ(made.err, "") << c.bits;
    std::string facts = "WIDE.BMP is ( " + std::to_string(WidestBmp(24)) + " * 4 ) 24 bit plane BMP file";
    EXPECT_NE(made.out.find(facts), std::string::npos) << c.bits << ": " << made.out;
    EXPECT_EQ(made.screen, RunPexlo(drive, {"LEFT.BMP"}).screen) << c.bits;
  }
}

}  // namespace
