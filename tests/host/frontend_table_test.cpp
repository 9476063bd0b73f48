// The host drives a front-end through the one table every front-end fills:
// here the tests' headless one, opened by the embedder's opener as the page's
// is. It is asked as the command line says, shown the run, told at each wait
// what is shown (the picture, its place, the rows of a tall one), and its
// keys reach the program.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontends/terminal_mode.h"
#include "host/run.h"
#include "machine/pc_keys.h"
#include "tests/support/headless_frontend.h"
#include "tests/support/pictures.h"
#include "tests/support/temp_drive.h"

namespace {

using namespace testing_support;
using machine::PcKeyDown;
using machine::PcKeySpace;

int RunShown(const TempDrive& drive, std::vector<std::string> args) {
  args.insert(args.begin(), {"pexlo", "--drive-c=" + drive.path().string(), "--power=external"});
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  return host::RunHost(static_cast<int>(args.size()), argv.data(), {{}, OpenHeadless});
}

TEST(FrontendTable, TheHostShowsTheRunAndTypesTheKeys) {
  TempDrive drive;
  drive.write("A.BMP", TestBmp(8, 64, 32));
  drive.write("TALL.BMP", TestBmp(24, 640, 400));
  HeadlessLog& log = ExpectHeadless({{{PcKeySpace}, {PcKeyDown}, {PcKeyDown}, {PcKeySpace}, {PcKeySpace}}});
  ASSERT_EQ(RunShown(drive, {"--scale=3", "--terminal=sixel", "-k", "-r", "A.BMP", "TALL.BMP"}), 0);
  EXPECT_EQ(log.opens, 1);
  EXPECT_EQ(log.closes, 1);
  EXPECT_TRUE(log.request.automatic);
  EXPECT_EQ(log.request.scale, 3);
  EXPECT_EQ(log.request.terminal, static_cast<int>(frontends::TerminalMode::Sixel));
  EXPECT_GT(log.activities, 0);
  EXPECT_EQ(log.lingers, 1);  // -r: the last picture stands
  // The -k wait after A.BMP; zuri scrolling twice down, then the space bar;
  // the -k wait after the tall picture.
  const std::string power = " - external power, fast";  // on external power the program waits at full speed
  std::vector<std::string> statuses;
  for (const HeadlessLog::Wait& wait : log.waits) statuses.push_back(wait.status);
  EXPECT_EQ(statuses,
            (std::vector<std::string>{"A.BMP - 1 of 2" + power, "TALL.BMP - 2 of 2 - rows 0-239 of 400" + power,
                                      "TALL.BMP - 2 of 2 - rows 5-244 of 400" + power,
                                      "TALL.BMP - 2 of 2 - rows 10-249 of 400" + power,
                                      "TALL.BMP - 2 of 2 - rows 10-249 of 400" + power}));
  ASSERT_EQ(log.waits.size(), 5u);
  const HeadlessLog::Wait& tall = log.waits[2];
  EXPECT_EQ(tall.hostName, "TALL.BMP");
  EXPECT_EQ(tall.width, 640);
  EXPECT_EQ(tall.height, 400);
  EXPECT_EQ(tall.firstRow, 5);
}

// The program's text goes to the front-end that owns the terminal, and
// --display=none opens none; a person gone ends the run by Esc.
TEST(FrontendTable, TheProgramsTextAndTheChoiceOfNone) {
  TempDrive drive;
  drive.write("A.BMP", TestBmp(8, 64, 32));
  drive.write("B.BMP", TestBmp(8, 64, 32));
  HeadlessLog& owner = ExpectHeadless({{}, true});
  testing::internal::CaptureStdout();
  EXPECT_EQ(RunShown(drive, {"-d", "-k", "*.BMP"}), 0);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(owner.opens, 1);
  EXPECT_NE(owner.programText.find("infile=*.BMP"), std::string::npos) << owner.programText;
  EXPECT_EQ(out.find("B.BMP"), std::string::npos) << "Esc at the first wait ends the run: " << out;
  EXPECT_NE(out.find("infile=*.BMP"), std::string::npos) << "held for standard output: " << out;
  HeadlessLog& none = ExpectHeadless({});
  EXPECT_EQ(RunShown(drive, {"--display=none", "A.BMP"}), 0);
  EXPECT_EQ(none.opens, 0);
}

}  // namespace
