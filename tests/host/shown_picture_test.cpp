// What the host's watch tells a front-end about the shown picture: the host
// file opened, its place in the search, its size, the rows of a tall one shown.
#include "host/watch/shown_picture.h"

#include <gtest/gtest.h>

#include <cstring>

#include "machine/machine.h"
#include "tests/support/temp_drive.h"

namespace {

using testing_support::TempDrive;

// Builds only the start of a BMP file: the 14-byte file header and room for a 40-byte info header,
// with no pixels. Fields other than the signature, the header size and the dimensions stay zero.
std::vector<uint8_t> BmpHeader(int32_t width, int32_t height, uint32_t infoSize = 40) {
  std::vector<uint8_t> bytes(14 + 40, 0);
  bytes[0] = 'B', bytes[1] = 'M';
  std::memcpy(&bytes[14], &infoSize, 4);
  // The 12-byte header stores width and height as 16-bit values at offsets 18 and 20; the longer
  // one stores 32-bit values at 18 and 22.
  if (infoSize == 12) {
    auto w = static_cast<int16_t>(width), h = static_cast<int16_t>(height);
    std::memcpy(&bytes[18], &w, 2);
    std::memcpy(&bytes[20], &h, 2);
  } else {
    std::memcpy(&bytes[18], &width, 4);
    std::memcpy(&bytes[22], &height, 4);
  }
  return bytes;
}

TEST(ShownPicture, SizeFromEveryKindOfHeader) {
  TempDrive drive;
  struct Case { const char* name; std::vector<uint8_t> bytes; int32_t width, height; };
  std::vector<uint8_t> cut = BmpHeader(640, 1000);
  // Twenty bytes keep the signature and header size but end in the middle of the width, which
  // starts at offset 18.
  cut.resize(20);
  std::vector<uint8_t> text = BmpHeader(640, 1000);
  text[0] = 'X';
  // A negative height marks rows stored from the top down, so -600 is reported as 600. INT32_MIN
  // has no positive 32-bit counterpart, and both dimensions become 0.
  for (const Case& c : {Case{"TALL.BMP", BmpHeader(640, 1000), 640, 1000},
                        Case{"DOWN.BMP", BmpHeader(800, -600), 800, 600},
                        Case{"CORE.BMP", BmpHeader(320, 400, 12), 320, 400},
                        Case{"HUGE.BMP", BmpHeader(4, INT32_MIN), 0, 0},
                        Case{"CUT.BMP", cut, 0, 0},
                        Case{"TEXT.BMP", text, 0, 0}}) {
    drive.write(c.name, c.bytes);
    // Starting from -1 shows that a failed read sets both values to 0 and does not merely leave
    // them alone.
    int32_t width = -1, height = -1;
    host::ReadPictureSize((drive.path() / c.name).string(), width, height);
    EXPECT_EQ(width, c.width) << c.name;
    EXPECT_EQ(height, c.height) << c.name;
  }
  int32_t width = -1, height = -1;
  host::ReadPictureSize((drive.path() / "NONE.BMP").string(), width, height);
  EXPECT_EQ(width + height, 0);
}

// A tall picture buffer of 409 rows of 160 bytes, every row different.
class FirstRowTest : public ::testing::Test {
 protected:
  // 409 rows of 160 bytes are 65440 bytes, the most whole rows that fit in 64 KB.
  FirstRowTest() : block(409 * 160), saved(240 * 160), screen(0x10000) {
    // The first byte alone repeats after 256 rows, so the step along a row varies too: rows 0 and
    // 256 both begin with 0, but go on in steps of 1 and 2.
    for (size_t row = 0; row < 409; ++row)
      for (size_t i = 0; i < 160; ++i) block[row * 160 + i] = static_cast<uint8_t>(row * 7 + i * (row % 5 + 1));
    blocks = {{block.data(), block.size()}, {saved.data(), saved.size()}};
  }
  // Screen rows lie 256 bytes apart and only their first 160 bytes are filled. The source must
  // hold 240 rows from `first` on.
  void show(int32_t first, const std::vector<uint8_t>& from) {
    for (int row = 0; row < 240; ++row) std::memcpy(&screen[row * 256], &from[(first + row) * 160], 160);
  }
  std::vector<uint8_t> block, saved, screen;
  std::map<void*, size_t> blocks;
};

TEST_F(FirstRowTest, FoundWhereverTheViewStands) {
  // 169 is the last possible view, as 169 + 240 = 409.
  for (int32_t first : {0, 5, 35, 168, 169}) {
    show(first, block);
    EXPECT_EQ(host::FirstRowShown(screen.data(), blocks, 640, 0), first);
    // The last argument is the row to fall back on; a match found in the buffer wins over it.
    EXPECT_EQ(host::FirstRowShown(screen.data(), blocks, 640, 100), first);
  }
}

TEST_F(FirstRowTest, KeptWhenNothingMatchesOrAllDo) {
  show(0, saved);  // the saved screen is no tall picture buffer, whatever it holds
  std::fill(screen.begin(), screen.end(), 0xEE);
  EXPECT_EQ(host::FirstRowShown(screen.data(), blocks, 640, 25), 25);
  std::fill(block.begin(), block.end(), 0);  // a picture of one colour matches everywhere
  std::fill(screen.begin(), screen.end(), 0);
  EXPECT_EQ(host::FirstRowShown(screen.data(), blocks, 640, 40), 40);
  // With no buffers, or a width of 0, there is nothing to compare, and the row passed in comes
  // back.
  EXPECT_EQ(host::FirstRowShown(screen.data(), {}, 640, 40), 40);
  EXPECT_EQ(host::FirstRowShown(screen.data(), blocks, 0, 40), 40);
}

TEST(ShownPicture, TheWatchNotesWhatTheProgramOpensToRead) {
  TempDrive drive;
  drive.write("A.BMP", BmpHeader(640, 480));
  drive.write("holiday photo.bmp", BmpHeader(100, 100));
  machine::MachineConfig config;
  config.driveC = drive.path();
  machine::Machine handheld(config);
  host::ShownPictureWatch watch(handheld);
  handheld.setFileEvents(&watch);
  EXPECT_TRUE(watch.shown().hostName.empty());
  if (FILE* file = handheld.dosOpen("c:\\a.bmp", "rb")) std::fclose(file);
  EXPECT_EQ(watch.shown().hostName, "A.BMP");
  EXPECT_EQ(watch.shown().height, 0);  // unread while nothing shows it
  watch.setDetailed(true);
  // The size is read when a file is opened, so turning details on does not fill it in for the
  // earlier open; the file has to be opened again.
  if (FILE* file = handheld.dosOpen("c:\\a.bmp", "rb")) std::fclose(file);
  EXPECT_EQ(watch.shown().height, 480);
  EXPECT_EQ(watch.shown().place, 0u);  // no search found it
  if (FILE* file = handheld.dosOpen("c:\\NEW.MGG", "wb")) std::fclose(file);
  EXPECT_EQ(watch.shown().hostName, "A.BMP");  // a file written is not shown
  if (FILE* file = handheld.dosOpen("c:\\HOLIDA~1.BMP", "rb")) std::fclose(file);
  EXPECT_EQ(watch.shown().hostName, "holiday photo.bmp");  // as the host spells it, not the alias
  EXPECT_EQ(watch.shown().height, 100);
  watch.setRunPlace(2, 5);
  EXPECT_EQ(watch.shown().runPlace, 2u);
  EXPECT_EQ(watch.shown().runCount, 5u);
}

// The search's place and count, and every event handed on to the next watcher.
TEST(ShownPicture, TheWatchCountsTheSearchAndHandsEveryEventOn) {
  TempDrive drive;
  for (const char* name : {"A.BMP", "B.BMP", "C.BMP"}) drive.write(name, BmpHeader(8, 8));
  machine::MachineConfig config;
  config.driveC = drive.path();
  machine::Machine handheld(config);
  struct Counted : machine::FileEvents {
    void searched(const std::string&, uint16_t, const std::string&) override { ++events; }
    void opened(const std::string&, const std::string&, int, const Opened*) override { ++events; }
    void renamed(const std::string&, const std::string&, int, const std::filesystem::path*) override { ++events; }
    void removed(const std::string&, bool, int) override { ++events; }
    int events = 0;
  } next;
  host::ShownPictureWatch watch(handheld);
  watch.forwardTo(&next);
  watch.setDetailed(true);
  handheld.setFileEvents(&watch);
  // The record carries the search from findFirst to findNext, so both calls must get the same one.
  uint8_t record[machine::DirSearch::RecordSize] = {};
  ASSERT_EQ(handheld.findFirst("*.BMP", 0, record), 0);
  ASSERT_EQ(handheld.findNext(record), 0);
  if (FILE* file = handheld.dosOpen("B.BMP", "rb")) std::fclose(file);
  // B.BMP is the second name found. The count is 3 although only two names were fetched, so it
  // covers all matches, not just those handed out so far.
  EXPECT_EQ(watch.shown().place, 2u);
  EXPECT_EQ(watch.shown().count, 3u);
  handheld.dosRename("A.BMP", "D.BMP");
  handheld.dosRemove("C.BMP");
  // Two search calls, one open, one rename and one removal make five events.
  EXPECT_EQ(next.events, 5);
}

}  // namespace
