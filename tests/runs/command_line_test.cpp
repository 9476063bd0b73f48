/*
 * Runs the program with many command lines and compares its standard output, standard error, exit
 * status, trace and final screen with exact expectations. Each test gets a temporary drive of its
 * own, so no file carries over from another test. Two sets of options are covered: the program's
 * single-letter ones, where an unknown letter is passed over with a warning, and the host's, where
 * a mistake ends the run with status 2. Status 1 stands for a picture that was not shown. An empty
 * trace is how the tests tell that a run stopped before the program did anything.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "host/png_image.h"
#include "machine/shown_screen.h"
#include "tests/support/pictures.h"
#include "tests/support/run_pexlo.h"

namespace {

using namespace testing_support;

// The bytes are code page 932 text, as a raw run prints them. Some second bytes are plain ASCII:
// 95h 5Ch is one character, so its backslash is escaped. The literal is split in \x83""C because C
// is a hex digit and would otherwise be read as part of the escape.
const char* const Usage =
    "pexlo ver 1.2 1998.1.8 by quelm\n"
    "usage:PEXLO -[k||z|r|w|s] <bmp file name>\n"
    "        -k  : \x82P\x96\x87\x82\xCC\x8AG\x82\xF0\x95\\\x8E\xA6\x82\xB7\x82\xE9\x96\x88\x82\xC9\x83L\x81[\x93\xFC\x97\xCD\x91\xD2\x82\xBF\x82\xB7\x82\xE9\n"
    "        -z  : \x82P\x89\xE6\x96\xCA\x82\xC9\x8E\xFB\x82\xDC\x82\xE7\x82\xC8\x82\xA2\x8F\xEA\x8D\x87\x82\xCC\x82\xB8\x82\xE8\x82\xB8\x82\xE8\x8B@\x94\\\x97}\x8E~\n"
    "        -r  : \x8FI\x97\xB9\x8E\x9E\x82\xC9\x8AG\x82\xF0\x8F\xC1\x82\xB3\x82\xC8\x82\xA2\n"
    "        -w  : \x95\xC7\x8E\x86\x83\x82\x81[\x83h\x81i\x89\xE6\x96\xCA\x83T\x83""C\x83Y\x82\xE6\x82\xE8\x8F\xAC\x82\xB3\x82\xA2\x89\xE6\x91\x9C\x82\xCC\x8F\xEA\x8D\x87\x97L\x8C\xF8)\n"
    "        -s  : MGG \x8C`\x8E\xAE\x82\xC5 file save\n";

TEST(CommandLine, NoArgumentPrintsTheUsageAndTouchesNothing) {
  TempDrive drive;
  // The screen starts with a pattern, so a clear or a stray write would show in the last
  // comparison.
  RunResult run = RunPexloOn(PatternedScreen(), drive, {});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, Usage);
  EXPECT_TRUE(run.trace.empty());
  EXPECT_EQ(run.screen, PatternedScreen());
}

TEST(CommandLine, UsageReadsAsJapaneseInAUtf8Locale) {
  TempDrive drive;
  RunSetup setup;
  setup.raw = false;
  setup.env = {"LC_ALL=C.UTF-8"};
  RunResult run = RunPexlo(drive, {}, setup);
  EXPECT_NE(run.out.find("        -k  : １枚の絵を表示する毎にキー入力待ちする\n"), std::string::npos) << run.out;
  // The opening bracket is the full-width one and the closing one plain ASCII, just as in the
  // bytes of Usage.
  EXPECT_NE(run.out.find("        -w  : 壁紙モード（画面サイズより小さい画像の場合有効)\n"), std::string::npos);
}

TEST(CommandLine, OptionLettersFoldAndReadingStopsAtThePicture) {
  TempDrive drive;
  struct Row {
    // Only the letter right after the dash counts: -dz turns on debug output by its d, while -zd
    // reads as -z, so that row needs its separate -d. No file x exists; the expected lines show
    // the name given and the name with .bmp added.
    std::vector<std::string> args;
    bool debug;
  } rows[] = {{{"-D", "x"}, true}, {{"-dz", "x"}, true}, {{"-x", "-", "x"}, false}, {{"-zd", "-d", "x"}, true}};
  for (const Row& row : rows) {
    RunResult run = RunPexlo(drive, row.args);
    EXPECT_EQ(run.out.find("infile=x\nFileName=x.bmp\n") != std::string::npos, row.debug) << row.args[0];
  }
}

// An option after a picture would not be read: the run does not start.
TEST(CommandLine, AnOptionAfterAPictureStopsTheRun) {
  TempDrive drive;
  drive.write("A.BMP", TestBmp(24, 8, 8));
  // The first list spells out its type because the loop cannot deduce one from bare nested braces.
  // In both rows the misplaced option comes last, which is why args.back() is the name in the
  // message; the second row shows that host options are held to the same order.
  for (const std::vector<std::string>& args : {std::vector<std::string>{"A.BMP", "-d"},
                                               {"-k", "A.BMP", "B.BMP", "--snapshot=x.png"}}) {
    RunResult run = RunPexlo(drive, args);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "pexlo: " + args.back() + ": options go before the first picture\n");
    EXPECT_TRUE(run.trace.empty());
  }
}

TEST(CommandLine, OtherMachinesAreRefusedUntouched) {
  TempDrive drive;
  drive.write("A.BMP", TestBmp(24, 8, 8));
  for (const char* kind : {"--machine=pc", "--machine=no-video-bios"}) {
    RunResult run = RunPexloOn(PatternedScreen(), drive, {kind, "-k", "A.BMP"});
    // The program's own message begins with the path it was started by, and goes to standard
    // output; the host's line about the picture goes to standard error.
    EXPECT_EQ(run.out, std::string(PEXLO_BINARY) + " works only under the NEC MobileGear DOS environment.\n");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "pexlo: A.BMP: not shown: the program runs only on the handheld (see --machine)\n");
    EXPECT_EQ(run.screen, PatternedScreen());
    EXPECT_TRUE(run.traced("port").empty());
    EXPECT_TRUE(run.traced("int 2Fh").empty());
    EXPECT_TRUE(run.traced("call").empty());
  }
  EXPECT_TRUE(RunPexlo(drive, {"--machine=no-video-bios", "A.BMP"}).traced("open").empty());
  EXPECT_EQ(RunPexlo(drive, {"--machine=mobilegear-rom", "-r", "A.BMP"}).out, "");
}

// The PNG pictures of the screen: 2-bit greys, 0 white to 3 black, the
// shown 640 x 240 only.
TEST(CommandLine, SnapshotAndFramesShowTheScreen) {
  TempDrive drive;
  drive.write("A.BMP", TestBmp(24, 100, 50));
  drive.write("B.BMP", TestBmp(8, 640, 240));
  std::string frames = (drive.path() / "frames").string(), snapshot = (drive.path() / "end.png").string();
  // Two pictures with -k make two waits, and so two frames. -r leaves B.BMP on the screen at the
  // end; without it the pattern would be restored and the snapshot would no longer match the
  // second frame.
  RunResult run = RunPexloOn(PatternedScreen(), drive,
                             {"--frames=" + frames, "--snapshot=" + snapshot, "--keys=space,space", "-r", "-k", "*.bmp"});
  EXPECT_TRUE(std::filesystem::exists(frames + "/frame-0001.png"));
  EXPECT_TRUE(std::filesystem::exists(frames + "/frame-0002.png"));
  EXPECT_FALSE(std::filesystem::exists(frames + "/frame-0003.png"));
  for (const std::string& png : {snapshot, frames + "/frame-0002.png"}) {
    std::optional<host::ScreenPicture> picture = host::ReadScreenPng(png);
    ASSERT_TRUE(picture) << png;
    ASSERT_EQ(picture->width, machine::ShownScreen::Width);
    ASSERT_EQ(picture->height, machine::ShownScreen::Height);
    machine::ScreenValues shown;
    machine::ReadScreenValues(run.screen.data(), shown);
    // Values run row by row, 640 to a row, so index 1285 is pixel 5,2. ASSERT stops at the first
    // difference instead of reporting up to 153600 of them.
    for (size_t i = 0; i < shown.size(); ++i)
      ASSERT_EQ(picture->values[i], shown[i]) << png << " pixel " << i % 640 << "," << i / 640;
  }
  std::optional<host::ScreenPicture> first = host::ReadScreenPng(frames + "/frame-0001.png");
  ASSERT_TRUE(first);
  EXPECT_NE(first->values, host::ReadScreenPng(snapshot)->values);  // before the second picture
}

TEST(CommandLine, BadHostOptionsEndWithStatusTwo) {
  TempDrive drive;
  RunResult run = RunPexlo(drive, {"--fault=nothing:1", "A.BMP"});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err, "pexlo: bad value for --fault: nothing:1 (getinfo:N, setspeed:N, setindicator:N, write:N or "
                     "slowopen:N with N from 1, or farmem)\n");
  EXPECT_TRUE(run.trace.empty());
  RunSetup utf8;
  utf8.raw = false;
  utf8.env = {"LC_ALL=C.UTF-8"};
  // Code page 932 has no emoji, and no such file is on the drive. An existing picture with an
  // emoji in its name is converted, as the batch tests show, because it goes by its alias.
  RunResult emoji = RunPexlo(drive, {"\xF0\x9F\x98\x80.bmp"}, utf8);
  EXPECT_EQ(emoji.status, 2);
  EXPECT_EQ(emoji.err, "pexlo: argument cannot be written in code page 932: \xF0\x9F\x98\x80.bmp\n");
}

}  // namespace

namespace {

// The habits of other tools: -h, -help and -V alone, hints for a mistyped
// option or value, a warning for a program option letter passed over.
TEST(CommandLine, TheHabitsOfOtherTools) {
  TempDrive drive;
  drive.write("A.BMP", TestBmp(24, 8, 8));
  // These count as requests for help only when they stand alone; with a picture after it, -h is an
  // unknown program letter, as a row below shows.
  for (const char* help : {"-h", "-help", "--help"}) {
    RunResult run = RunPexlo(drive, {help});
    EXPECT_EQ(run.status, 0) << help;
    EXPECT_EQ(run.out.rfind("usage: pexlo [HOST OPTIONS] [PROGRAM OPTIONS] [PICTURE...]\n", 0), 0u) << help;
    EXPECT_EQ(run.err, "") << help;
  }
  for (const char* version : {"-V", "--version"}) {
    RunResult run = RunPexlo(drive, {version});
    EXPECT_EQ(run.out, "pexlo 1.2 on an emulated handheld\n");
    EXPECT_EQ(run.status, 0);
  }
  // Host mistakes give status 2, with a hint only where a known name is close: --hlep gets one,
  // --frobnicate none. Warnings leave the status alone, so the 1 for NOSUCH.BMP comes from the
  // missing file. The last row expects silence because capital letters fold to known options.
  struct Row {
    std::vector<std::string> args;
    int status;
    std::string err;
  } rows[] = {
      {{"--hlep"}, 2, "pexlo: unknown option --hlep; did you mean --help? (pexlo --help lists the options)\n"},
      {{"--output=x", "A.BMP"}, 2,
       "pexlo: unknown option --output=x; did you mean --output-dir? (pexlo --help lists the options)\n"},
      {{"--frobnicate"}, 2, "pexlo: unknown option --frobnicate (pexlo --help lists the options)\n"},
      {{"--power=batery", "A.BMP"}, 2,
       "pexlo: bad value for --power: batery; did you mean battery? (battery, external or host)\n"},
      {{"--scale=9", "A.BMP"}, 2, "pexlo: bad value for --scale: 9 (a whole number from 1 to 8)\n"},
      {{"--quiet=yes", "A.BMP"}, 2, "pexlo: option --quiet takes no value\n"},
      {{"-x", "A.BMP"}, 0, "pexlo: -x: the program has no option -x and passes over it (pexlo --help lists the options)\n"},
      {{"-h", "A.BMP"}, 0, "pexlo: -h: the program has no option -h and passes over it (pexlo --help lists the options)\n"},
      {{"-kz", "-", "A.BMP"}, 0,
       "pexlo: -kz: the program reads only the letter after -, as -k, and passes over the rest\n"
       "pexlo: -: an option without a letter, which the program passes over\n"},
      {{"-x", "NOSUCH.BMP"}, 1,
       "pexlo: -x: the program has no option -x and passes over it (pexlo --help lists the options)\n"
       "pexlo: NOSUCH.BMP: not found\n"},
      {{"-S", "-D", "A.BMP"}, 0, ""},
  };
  for (const Row& row : rows) {
    RunResult run = RunPexlo(drive, row.args);
    EXPECT_EQ(run.status, row.status) << row.args[0];
    EXPECT_EQ(run.err, row.err) << row.args[0];
  }
}

}  // namespace
