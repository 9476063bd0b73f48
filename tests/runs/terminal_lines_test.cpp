// The lines only a terminal gets on standard error: the progress of a long
// run, rewritten in place and erased, and the pointer to --help after the
// usage text; a pipe or a file gets neither.
#include <gtest/gtest.h>

#include <regex>

#include "tests/support/pictures.h"
#include "tests/support/run_pexlo.h"

namespace {

using namespace testing_support;

constexpr const char* Erase = "\r\033[K";

RunSetup OnTerminal() {
  RunSetup setup;
  setup.errorTerminal = true;
  return setup;
}

// Twelve pictures, the first open made to take a second: the run lasts more.
class TerminalLines : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int i = 10; i < 22; ++i) drive.write("P" + std::to_string(i) + ".BMP", TestBmp(8, 8, 8));
  }
  TempDrive drive;
  std::vector<std::string> slow = {"--fault=slowopen:1", "-s"};
};

TEST_F(TerminalLines, ProgressIsRewrittenInPlaceAndErased) {
  for (const std::vector<std::string>& pictures :
       {std::vector<std::string>{"*.BMP"}, {"P10.BMP", "P11.BMP", "P12.BMP", "P13.BMP"}}) {
    std::vector<std::string> args = slow;
    args.insert(args.end(), pictures.begin(), pictures.end());
    RunResult run = RunPexlo(drive, args, OnTerminal());
    EXPECT_EQ(run.status, 0);
    std::string total = std::to_string(pictures.size() == 1 ? 12 : pictures.size());
    std::regex drawn(std::string("^(\r\033\\[Kpexlo: [0-9]+ of ") + total + " pictures, [0-9]+\\.[0-9] s)+\r\033\\[K$");
    EXPECT_TRUE(std::regex_match(run.err, drawn)) << run.err;
  }
}

// A line about a picture erases the progress line first and is drawn whole.
TEST_F(TerminalLines, APictureLineErasesTheProgress) {
  drive.write("P15.BMP", {'n', 'o'});
  RunResult run = RunPexlo(drive, {"--fault=slowopen:1", "*.BMP"}, OnTerminal());
  std::string line = "pexlo: " + (drive.path() / "P15.BMP").string() + ": not a BMP picture\n";
  size_t at = run.err.find(line);
  ASSERT_NE(at, std::string::npos) << run.err;
  EXPECT_EQ(run.err.compare(at - 4, 4, Erase), 0) << run.err;
  EXPECT_EQ(run.status, 1);
}

TEST_F(TerminalLines, NoneIntoAFileNorUnderQuietNorForOnePicture) {
  std::vector<std::string> args = slow;
  args.push_back("*.BMP");
  EXPECT_EQ(RunPexlo(drive, args).err, "");
  args.insert(args.begin(), "--quiet");
  EXPECT_EQ(RunPexlo(drive, args, OnTerminal()).err, "");
  EXPECT_EQ(RunPexlo(drive, {"--fault=slowopen:1", "P10.BMP"}, OnTerminal()).err, "");
}

TEST_F(TerminalLines, TheUsageTextPointsToHelp) {
  RunResult run = RunPexlo(drive, {}, OnTerminal());
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "pexlo: the lines above are the handheld program's own; pexlo --help tells every option in English\n");
  EXPECT_EQ(RunPexlo(drive, {}).err, "");
}

}  // namespace
