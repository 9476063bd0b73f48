// The lines only a terminal gets on standard error: the progress of a long
// run, rewritten in place and erased, and the pointer to --help after the
// usage text; a pipe or a file gets neither.
#include <gtest/gtest.h>

#include <cstdio>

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

// Whether the text is one or more progress lines of a run of total
// pictures ("pexlo: 3 of 12 pictures, 1.2 s"), each drawn over the one
// before, and the last erased.
bool OnlyProgressLines(const std::string& text, const std::string& total) {
  const std::string erase = "\r\033[K";
  size_t at = 0, lines = 0;
  while (text.compare(at, erase.size(), erase) == 0 && at + erase.size() < text.size()) {
    size_t end = text.find(erase, at + erase.size());
    if (end == std::string::npos) return false;
    std::string line = text.substr(at + erase.size(), end - at - erase.size());
    unsigned shown = 0, of = 0, whole = 0, tenth = 0;
    int used = -1;
    std::sscanf(line.c_str(), "pexlo: %u of %u pictures, %u.%1u s%n", &shown, &of, &whole, &tenth, &used);
    if (used != static_cast<int>(line.size()) || std::to_string(of) != total) return false;
    at = end;
    ++lines;
  }
  return lines > 0 && at + erase.size() == text.size() && text.compare(at, erase.size(), erase) == 0;
}

TEST_F(TerminalLines, ProgressIsRewrittenInPlaceAndErased) {
  for (const std::vector<std::string>& pictures :
       {std::vector<std::string>{"*.BMP"}, {"P10.BMP", "P11.BMP", "P12.BMP", "P13.BMP"}}) {
    std::vector<std::string> args = slow;
    args.insert(args.end(), pictures.begin(), pictures.end());
    RunResult run = RunPexlo(drive, args, OnTerminal());
    EXPECT_EQ(run.status, 0);
    std::string total = std::to_string(pictures.size() == 1 ? 12 : pictures.size());
    EXPECT_TRUE(OnlyProgressLines(run.err, total)) << run.err;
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
