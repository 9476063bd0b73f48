/*
 * Checks which files an argument selects, in what order, and how the program waits for keys
 * between them. The tests run it on a small drive and read its trace: Opened turns the open lines
 * into names, while the wait and key lines show the pauses. The fixture's names are close to one
 * another, so a pattern that matches too much opens an extra file and fails.
 */
#include <gtest/gtest.h>

#include "tests/support/pictures.h"
#include "tests/support/run_pexlo.h"

namespace {

using namespace testing_support;
using Lines = std::vector<std::string>;

// The files the program opened for reading, in order.
Lines Opened(const RunResult& run) {
  Lines names;
  for (const std::string& line : run.traced("open ")) {
    if (line.find(" rb ") == std::string::npos) continue;
    // A trace line such as open B.BMP rb ok gives B.BMP: 5 skips the word open and its space, and
    // the name ends where the mode begins.
    names.push_back(line.substr(5, line.find(" rb ") - 5));
  }
  return names;
}

// Four header bytes and 240 rows of 256 bytes, 61444 in all, with one value throughout the rows.
std::vector<uint8_t> MggOf(uint8_t fill) {
  std::vector<uint8_t> mgg = {0x00, 0x01, 0xF0, 0x00};
  mgg.resize(4 + 240 * 256, fill);
  return mgg;
}

class SelectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"PIC.BMP", "PIC2.BMP", "pics/A.BMP", "pics/b.bmp", "P1.BMP"})
      drive.write(name, TestBmp(24, 8, 8));
    drive.write("PIC.MGG", MggOf(0x55));
    drive.write("notes.txt", {'h', 'i'});
  }
  TempDrive drive;
};

// A missing or empty extension selects BMP files only, so pic leaves PIC.MGG alone, and p? takes
// P1.BMP but not the longer PIC.BMP. The directory keeps the spelling typed, while the name takes
// the drive's.
TEST_F(SelectionTest, PatternsAndDispatch) {
  struct Row {
    std::string argument;
    Lines opened;
  } rows[] = {
      {"pic", {"PIC.BMP"}},
      {"pic.", {"PIC.BMP"}},
      {"pic.mgg", {"PIC.MGG"}},
      {"p?", {"P1.BMP"}},
      {"*.*", {"notes.txt", "P1.BMP", "PIC.BMP", "PIC.MGG", "PIC2.BMP"}},
      {"pics/*.bmp", {"pics/A.BMP", "pics/b.bmp"}},
      {"c:\\pics\\*", {"c:\\pics\\A.BMP", "c:\\pics\\b.bmp"}},
      {"c:pics\\a", {"c:pics\\A.BMP"}},
      {"c:\\pics\\", {}},
      {"a:pic", {}},
  };
  for (const Row& row : rows) EXPECT_EQ(Opened(RunPexlo(drive, {row.argument})), row.opened) << row.argument;
  EXPECT_TRUE(Opened(RunPexlo(drive, {"-k"})).empty());
}

TEST_F(SelectionTest, MggFilesGoToTheReaderOthersToTheLoader) {
  RunResult run = RunPexlo(drive, {"-r", "-d", "*.*"});
  // notes.txt is refused as no BMP file; PIC.MGG is shown, not refused.
  size_t refusal = run.out.find("This file is not BMP file\n");
  EXPECT_NE(refusal, std::string::npos);
  EXPECT_EQ(run.out.find("This file is not BMP file\n", refusal + 1), std::string::npos);
  // The BMP pictures are 8 rows high, so row 200 can only come from the MGG file.
  EXPECT_EQ(run.row(200), std::vector<uint8_t>(160, 0x55));  // the MGG file's rows
}

TEST_F(SelectionTest, KeyWaitsAndEsc) {
  RunResult all = RunPexlo(drive, {"-k", "--keys=space,space", "pic*"});
  EXPECT_EQ(Opened(all), (Lines{"PIC.BMP", "PIC2.BMP"}));
  EXPECT_EQ(all.traced("key"), (Lines{"key 3920", "key 3920"}));
  RunResult esc = RunPexlo(drive, {"-k", "--keys=esc", "pic*"});
  EXPECT_EQ(Opened(esc), (Lines{"PIC.BMP"}));
  // An MGG file that is shown waits once under -k; a refused one waits twice, as the next test
  // expects.
  RunResult bad = RunPexlo(drive, {"-k", "--keys=space", "pic.mgg"});
  EXPECT_EQ(bad.traced("wait").size(), 1u);
}

TEST_F(SelectionTest, ANotMggFileWaitsForAKeyTwiceWithK) {
  drive.write("X.MGG", TestBmp(24, 8, 8));
  RunResult run = RunPexlo(drive, {"-k", "--keys=space,space", "x.mgg"});
  EXPECT_EQ(run.out, "X.MGG isn't MGG format\n");
  EXPECT_EQ(run.traced("wait").size(), 2u);
}

TEST_F(SelectionTest, DoubleByteNamesAreNotSplitInside) {
  // The second byte, 5C hex, is also the backslash, so a split byte by byte would take the first
  // byte for a directory.
  drive.write("\x95\\.bmp", TestBmp(24, 8, 8));  // 表.bmp in code page 932 bytes
  EXPECT_EQ(Opened(RunPexlo(drive, {"\x95\\.bmp"})), (Lines{"\x95\\.bmp"}));
  RunSetup utf8;
  utf8.raw = false;
  utf8.env = {"LC_ALL=C.UTF-8"};
  drive.write("\xE8\xA1\xA8\xE7\xA4\xBA.bmp", TestBmp(24, 8, 8));  // 表示.bmp
  RunResult run = RunPexlo(drive, {"-d", "\xE8\xA1\xA8\xE7\xA4\xBA.bmp"}, utf8);
  EXPECT_NE(run.out.find("\xE8\xA1\xA8\xE7\xA4\xBA.bmp is ( 8 * 8 )"), std::string::npos) << run.out;
}

// Names that are no UTF-8 in a UTF-8 locale keep their extension, so a pattern finds them.
TEST_F(SelectionTest, NamesWithBytesThatAreNoUtf8AreFound) {
  TempDrive latin;
  latin.write("caf\xE9.bmp", TestBmp(24, 8, 8));  // café.bmp in Latin-1
  RunSetup utf8;
  utf8.raw = false;
  utf8.env = {"LC_ALL=C.UTF-8"};
  // E9 hex followed by a dot is not valid UTF-8; the file is opened under a short name with an
  // underscore in that place.
  EXPECT_EQ(Opened(RunPexlo(latin, {"*.bmp"}, utf8)), (Lines{"CAF_~1.BMP"}));
}

TEST_F(SelectionTest, ArgumentsTooLongForTheBuffersAreRefused) {
  // The refusal repeats the argument as typed, for a ten-letter name, a 79-letter path, a
  // five-letter extension and a 72-letter directory.
  std::string longName = "abcdefghij.bmp", longPath = std::string(79, 'a');
  EXPECT_EQ(RunPexlo(drive, {longName}).out, longName + " : name is too long\n");
  EXPECT_EQ(RunPexlo(drive, {longPath}).out, longPath + " : name is too long\n");
  EXPECT_EQ(RunPexlo(drive, {"pic.bmpxx"}).out, "pic.bmpxx : name is too long\n");
  EXPECT_EQ(RunPexlo(drive, {std::string(72, 'd') + "\\pic"}).out, std::string(72, 'd') + "\\pic : name is too long\n");
}

}  // namespace
