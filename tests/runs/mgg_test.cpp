#include <gtest/gtest.h>

#include "tests/support/pictures.h"
#include "tests/support/run_pexlo.h"

namespace {

using namespace testing_support;

std::vector<uint8_t> Header(uint16_t mark, uint16_t rows) {
  return {static_cast<uint8_t>(mark), static_cast<uint8_t>(mark >> 8), static_cast<uint8_t>(rows),
          static_cast<uint8_t>(rows >> 8)};
}

// An MGG file whose row r holds bytes r + i.
std::vector<uint8_t> Mgg(uint16_t rows, size_t keepBytes = SIZE_MAX) {
  std::vector<uint8_t> mgg = Header(256, rows);
  for (int r = 0; r < rows; ++r)
    for (int i = 0; i < 256; ++i) mgg.push_back(static_cast<uint8_t>(r + i));
  if (keepBytes < mgg.size()) mgg.resize(keepBytes);
  return mgg;
}

TEST(Mgg, SavedFileHoldsTheWholeScreenRows) {
  TempDrive drive;
  drive.write("pics/CAT.BMP", TestBmp(24, 64, 32));
  RunResult run = RunPexloOn(PatternedScreen(), drive, {"-r", "-s", "-d", "pics/cat"});
  std::vector<uint8_t> mgg = drive.read("pics/CAT.MGG");
  ASSERT_EQ(mgg.size(), 4u + 240 * 256);
  EXPECT_EQ(std::vector<uint8_t>(mgg.begin(), mgg.begin() + 4), Header(256, 240));
  EXPECT_TRUE(std::equal(mgg.begin() + 4, mgg.end(), run.screen.begin()));
  EXPECT_NE(run.out.find("Save To MGG file mode\ninfile=pics/CAT.BMP\nOutFile = pics/CAT.MGG\n"), std::string::npos);
  EXPECT_EQ(drive.names("pics"), (std::vector<std::string>{"CAT.BMP", "CAT.MGG"}));
}

TEST(Mgg, SavingThenShowingGivesTheSameShownBytes) {
  TempDrive drive;
  drive.write("A.BMP", TestBmp(8, 300, 200));
  RunResult saved = RunPexloOn(PatternedScreen(), drive, {"-r", "-s", "A.BMP"});
  std::vector<uint8_t> other(65536, 0xC3);
  RunResult shown = RunPexloOn(other, drive, {"-r", "A.MGG"});
  for (int y = 0; y < 240; ++y) {
    EXPECT_EQ(shown.row(y), saved.row(y)) << y;
    EXPECT_TRUE(std::equal(shown.screen.begin() + 256 * y + 160, shown.screen.begin() + 256 * y + 256, other.begin()));
  }
}

TEST(Mgg, ReplacesAnExistingFileOfAnyLetterCase) {
  TempDrive drive;
  drive.write("A.BMP", TestBmp(24, 8, 8));
  drive.write("a.mgg", {1, 2, 3});
  RunPexlo(drive, {"-s", "A.BMP"});
  EXPECT_EQ(drive.names(), (std::vector<std::string>{".run", "A.BMP", "a.mgg"}));
  EXPECT_EQ(drive.read("a.mgg").size(), 4u + 240 * 256);
}

TEST(Mgg, AFailedWriteKeepsThePreviousFileAndLeavesNoOther) {
  for (const char* fault : {"write:1", "write:2", "write:241"}) {
    TempDrive drive;
    drive.write("A.BMP", TestBmp(24, 8, 8));
    drive.write("A.MGG", {9, 9, 9});
    RunResult run = RunPexlo(drive, {std::string("--fault=") + fault, "-s", "A.BMP"});
    EXPECT_EQ(run.out, "SaveToMgg() : file wirte error\n") << fault;
    EXPECT_EQ(drive.read("A.MGG"), (std::vector<uint8_t>{9, 9, 9})) << fault;
    EXPECT_EQ(drive.names(), (std::vector<std::string>{".run", "A.BMP", "A.MGG"})) << fault;
  }
  TempDrive drive;
  drive.write("A.BMP", TestBmp(24, 8, 8));
  RunResult run = RunPexlo(drive, {"--fault=write:242", "-s", "A.BMP"});
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(drive.read("A.MGG").size(), 4u + 240 * 256);
}

// Rows go onto the screen from the top, as far as the row count and the end
// of the screen memory allow; bytes the file lacks are drawn FFh.
TEST(Mgg, ReaderDrawsRowsAsTheFileHoldsThem) {
  struct Row {
    const char* what;
    std::vector<uint8_t> file;
  } rows[] = {
      {"no rows", Mgg(0)},
      {"120 rows", Mgg(120)},
      {"239 rows", Mgg(239)},
      {"header only", Header(256, 240)},
      {"ends inside row 100", Mgg(240, 4 + 100 * 256 + 50)},
      {"241 rows", Mgg(241)},
      {"256 rows", Mgg(256)},
      {"65535 rows, 300 given", Mgg(300)},
  };
  rows[7].file[2] = 0xFF, rows[7].file[3] = 0xFF;
  for (const Row& row : rows) {
    TempDrive drive;
    drive.write("A.MGG", row.file);
    std::vector<uint8_t> expected = PatternedScreen();
    unsigned count = row.file[2] | row.file[3] << 8;
    for (unsigned y = 0; y < std::min(count, 256u); ++y)
      for (unsigned i = 0; i < 160; ++i) {
        size_t at = 4 + 256 * y + i;
        expected[256 * y + i] = at < row.file.size() ? row.file[at] : 0xFF;
      }
    RunResult run = RunPexloOn(PatternedScreen(), drive, {"-r", "A.MGG"});
    EXPECT_EQ(run.out, "") << row.what;
    EXPECT_EQ(run.screen, expected) << row.what;
  }
}

TEST(Mgg, NotMggFiles) {
  for (const auto& file : {TestBmp(24, 8, 8), std::vector<uint8_t>{0x00, 0x01, 0xF0}, std::vector<uint8_t>{}}) {
    TempDrive drive;
    drive.write("A.MGG", file);
    RunResult run = RunPexloOn(PatternedScreen(), drive, {"-r", "A.MGG"});
    EXPECT_EQ(run.out, "A.MGG isn't MGG format\n");
    EXPECT_EQ(run.traced("wait").size(), 1u);
    EXPECT_EQ(run.screen, PatternedScreen());
  }
}

}  // namespace
