/*
 * Checks the scrolling of pictures taller than the 240 rows of the screen. Scroll runs the program
 * with scripted keys, and ExpectView compares the final screen with a window of the buffered
 * picture, whose rows BufferRow works out. Other tests read the trace to see the buffer allocated
 * and freed, the keys taken and the next file opened or not.
 */
#include <gtest/gtest.h>

#include "tests/support/pictures.h"
#include "tests/support/reference.h"
#include "tests/support/run_pexlo.h"

namespace {

using namespace testing_support;
using Lines = std::vector<std::string>;

// Keys for --keys: n down arrows typed one at a wait, then more.
std::string Keys(int downs, const std::string& last = "space") {
  std::string keys;
  // Commas part the waits, and a plus joins keys typed at one wait; Keys(2) gives
  // --keys=down,down,space.
  for (int i = 0; i < downs; ++i) keys += "down,";
  return "--keys=" + keys + last;
}

// Buffer row b of a picture whose buffer holds `kept` rows: the rows on the
// screen were dithered by their own number, the rest by the buffering counter.
std::vector<uint8_t> BufferRow(const tools::BmpPicture& p, int kept, int b) {
  // The counter runs down while b runs up: with 300 rows kept, row 240 is dithered as 299 and row
  // 299 as 240.
  return RefRow(p, b, b < 240 ? b : kept - 1 - b + 240);
}

// The screen shows buffer rows offset to offset + 239.
void ExpectView(const RunResult& run, const tools::BmpPicture& p, int kept, int offset) {
  for (int i = 0; i < 240; ++i) {
    std::vector<uint8_t> expected = BufferRow(p, kept, offset + i);
    ASSERT_EQ(run.row(i, static_cast<int>(expected.size())), expected) << "screen row " << i << ", offset " << offset;
  }
}

RunResult Scroll(const tools::BmpPicture& p, std::vector<std::string> args) {
  TempDrive drive;
  drive.write("T.BMP", tools::EncodeBmp(p));
  args.insert(args.begin(), "-r");
  args.push_back("T.BMP");
  return RunPexloOn(PatternedScreen(), drive, args);
}

// In these cases a buffer row takes a quarter of the width in bytes, at most 160, and the buffer
// holds whole rows up to 65536 bytes: 800 x 600 keeps 65536 / 160 = 409 rows, which is 65440
// bytes. A picture of 240 rows gets no buffer.
TEST(TallPicture, BufferSizesAndTheLimit) {
  struct Row {
    uint16_t bits;
    int32_t width, height;
    std::string alloc;
  } rows[] = {{24, 640, 241, "alloc far 38560 ok"}, {24, 800, 600, "alloc far 65440 ok"},
              {8, 512, 600, "alloc far 65536 ok"},  {1, 12, 300, "alloc far 900 ok"},
              {4, 8, 40000, "alloc far 65536 ok"},  {24, 100, 240, ""}};
  for (const Row& row : rows) {
    RunResult run = Scroll(TestPicture(row.bits, row.width, row.height), {"-z", "--keys=esc"});
    EXPECT_EQ(run.traced("alloc far").size(), 0u);  // -z: no buffer
    RunResult buffered = Scroll(TestPicture(row.bits, row.width, row.height), {"--keys=esc"});
    Lines allocs = buffered.traced("alloc far");
    EXPECT_EQ(allocs.empty() ? "" : allocs.front(), row.alloc) << row.width << " x " << row.height;
  }
}

// A step down moves five rows and is taken only while the new offset stays below the height minus
// 240: 246 rows allow offset 5, 245 rows stay at 0, and 300 rows stop at 55.
TEST(TallPicture, StepsAndBounds) {
  struct Row {
    int32_t height;
    int downs;
    int offset;
  } rows[] = {{245, 3, 0}, {246, 1, 5}, {246, 4, 5}, {409, 40, 165}, {300, 12, 55}};
  for (const Row& row : rows) {
    tools::BmpPicture p = TestPicture(24, 640, row.height);
    RunResult run = Scroll(p, {Keys(row.downs)});
    ExpectView(run, p, row.height, row.offset);
  }
}

TEST(TallPicture, TheBufferKeepsTheTopOfThePicture) {
  tools::BmpPicture p = TestPicture(24, 800, 600);
  RunResult run = Scroll(p, {Keys(40)});
  // The file has 600 rows but 409 are kept, so scrolling ends at 165, as 170 is not below 409 -
  // 240 = 169.
  ExpectView(run, p, 409, 165);
}

TEST(TallPicture, UpStepsAlwaysReachTheTop) {
  tools::BmpPicture p = TestPicture(8, 333, 400);
  ExpectView(Scroll(p, {"--keys=up,down,down,up,space"}), p, 400, 5);
  // The offsets go 5, 10, 5, 0, and the third up leaves 0.
  ExpectView(Scroll(p, {"--keys=down,down,up,up,up,space"}), p, 400, 0);
}

TEST(TallPicture, KeysTypedTogetherEachTakeAStepAndLeftoversAreDropped) {
  tools::BmpPicture p = TestPicture(24, 640, 300);
  ExpectView(Scroll(p, {"--keys=down+down+down,space"}), p, 300, 15);
  // The keys behind the space bar are discarded: the -k wait then gets Esc.
  TempDrive drive;
  drive.write("A.BMP", tools::EncodeBmp(p));
  drive.write("B.BMP", TestBmp(24, 8, 8));
  RunResult run = RunPexlo(drive, {"-k", "--keys=space+down+0x4800,esc", "*.bmp"});
  EXPECT_EQ(run.traced("open B.BMP").size(), 0u);
  // Both leftover keys are read before the wait that gets Esc; had one remained, it would have
  // answered that wait.
  EXPECT_EQ(run.traced("key"), (Lines{"key 3920", "key 50E0", "key 4800", "key 011B"}));
}

TEST(TallPicture, EscEndsTheRunSpaceGoesOn) {
  TempDrive drive;
  drive.write("A.BMP", TestBmp(24, 100, 300));
  drive.write("B.BMP", TestBmp(24, 8, 8));
  EXPECT_TRUE(RunPexlo(drive, {"--keys=esc", "*.bmp"}).traced("open B.BMP").empty());
  EXPECT_FALSE(RunPexlo(drive, {"--keys=space", "*.bmp"}).traced("open B.BMP").empty());
  // Keys are told by their whole value, the ends by their low byte.
  EXPECT_TRUE(RunPexlo(drive, {"--keys=0x5000,0x481B", "*.bmp"}).traced("open B.BMP").empty());
  // 0x481B and 0x4820 share the high byte of the up key 0x4800, yet their low bytes 1B and 20 make
  // them Esc and space.
  EXPECT_FALSE(RunPexlo(drive, {"--keys=0x50E0,0x4820", "*.bmp"}).traced("open B.BMP").empty());
  EXPECT_EQ(RunPexlo(drive, {"-d", "--keys=space", "A.BMP"}).out.find("ZuriFlag on\n") != std::string::npos, true);
  EXPECT_EQ(RunPexlo(drive, {"--keys=space", "A.BMP"}).out, "");
}

TEST(TallPicture, WithoutFarMemoryTheTopRowsStandUnscrolled) {
  TempDrive drive;
  tools::BmpPicture tall = TestPicture(24, 100, 300);
  drive.write("A.BMP", tools::EncodeBmp(tall));
  drive.write("B.BMP", TestBmp(24, 8, 300));
  // When the allocation fails there is no scrolling at all: the down keys are not waited for, and
  // the next picture is opened.
  RunResult run = RunPexlo(drive, {"-r", "--fault=farmem", "--keys=down,down", "*.bmp"});
  EXPECT_TRUE(run.traced("wait").empty());
  EXPECT_EQ(run.traced("open B.BMP rb ok").size(), 1u);
  RunResult first = RunPexlo(drive, {"-r", "--fault=farmem", "A.BMP"});
  for (int y = 0; y < 240; ++y) ASSERT_EQ(first.row(y, 25), RefRow(tall, y, y)) << y;
}

TEST(TallPicture, TopDownScrollsAsBottomUp) {
  for (uint16_t bits : {1, 4, 24}) {
    tools::BmpPicture p = TestPicture(bits, 200, 700);
    std::vector<uint8_t> bottomUp = Scroll(p, {Keys(30)}).screen;
    p.topDown = true;
    EXPECT_EQ(Scroll(p, {Keys(30)}).screen, bottomUp) << bits;
  }
}

TEST(TallPicture, SavedFileHoldsTheLastView) {
  TempDrive drive;
  tools::BmpPicture p = TestPicture(24, 640, 300);
  drive.write("A.BMP", tools::EncodeBmp(p));
  RunResult run = RunPexlo(drive, {"-r", "-s", Keys(3), "A.BMP"});
  std::vector<uint8_t> mgg = drive.read("A.MGG");
  ASSERT_EQ(mgg.size(), 4u + 240 * 256);
  // Three steps put row 15 at the top. A file row has 256 bytes, of which the 160 shown ones are
  // compared; the picture must be 640 wide for BufferRow to supply that many.
  for (int y = 0; y < 240; ++y)
    ASSERT_TRUE(std::equal(mgg.begin() + 4 + 256 * y, mgg.begin() + 4 + 256 * y + 160, BufferRow(p, 300, 15 + y).begin()));
  EXPECT_EQ(run.traced("free far").size(), 1u);  // the buffer, freed once; -r keeps no screen copy
}

}  // namespace
