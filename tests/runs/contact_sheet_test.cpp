#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "host/contact_sheet.h"
#include "host/png_image.h"
#include "tests/support/pictures.h"
#include "tests/support/run_pexlo.h"

namespace {

using namespace testing_support;
using host::ContactSheet;
using Shown = machine::ShownScreen;

// An MGG file whose row r holds bytes r * 3 + i.
std::vector<uint8_t> Mgg() {
  std::vector<uint8_t> mgg = {0, 1, 240, 0};
  for (int r = 0; r < 240; ++r)
    for (int i = 0; i < 256; ++i) mgg.push_back(static_cast<uint8_t>(r * 3 + i));
  return mgg;
}

host::ScreenPicture Png(const std::string& path) {
  std::optional<host::ScreenPicture> picture = host::ReadScreenPng(path);
  EXPECT_TRUE(picture) << path;
  return picture.value_or(host::ScreenPicture{});
}

// The sheet's pixels of picture place i, row by row.
std::vector<uint8_t> Place(const host::ScreenPicture& sheet, size_t i) {
  std::vector<uint8_t> values;
  for (int y = 0; y < Shown::Height; ++y) {
    auto row = sheet.values.begin() + (ContactSheet::TopOf(i) + y) * sheet.width + ContactSheet::LeftOf(i);
    values.insert(values.end(), row, row + Shown::Width);
  }
  return values;
}

// Whether the name strip under place i holds any black pixel.
bool Named(const host::ScreenPicture& sheet, size_t i) {
  int top = ContactSheet::TopOf(i) + Shown::Height + ContactSheet::Frame + ContactSheet::NameGap;
  for (int y = top; y < top + host::label_font::Height; ++y)
    for (int x = ContactSheet::LeftOf(i); x < ContactSheet::LeftOf(i) + Shown::Width; ++x)
      if (sheet.values[y * sheet.width + x] == 3) return true;
  return false;
}

// The screen a picture leaves when it is shown alone and left standing.
std::vector<uint8_t> Snapshot(const TempDrive& drive, const std::string& name, const std::string& keys) {
  std::string path = (drive.path() / "alone.png").string();
  RunPexlo(drive, {"--snapshot=" + path, "--keys=" + keys, "-r", name});
  return Png(path).values;
}

int SheetSize(int places) { return ContactSheet::Margin + places * (ContactSheet::CellWidth + ContactSheet::Margin); }

// A batch of N pictures shown gives N places, each the picture's own
// snapshot: a scrolled picture as it was scrolled, an MGG file as read; a
// picture refused has none. Places past the last stay white.
TEST(ContactSheet, HoldsEveryPictureShownAsItsSnapshot) {
  TempDrive drive;
  drive.write("A.BMP", TestBmp(24, 100, 50));
  drive.write("NOTES.BMP", {'n', 'o'});
  drive.write("B.BMP", TestBmp(8, 640, 240));
  drive.write("C.MGG", Mgg());
  drive.write("TALL.BMP", TestBmp(24, 640, 600));
  drive.write("D.BMP", TestBmp(4, 300, 240));
  std::string path = (drive.path() / "sheet.png").string();
  const std::string tallKeys = "down,down,down,space";
  RunResult run = RunPexlo(drive, {"--contact-sheet=" + path, "--keys=" + tallKeys, "A.BMP", "NOTES.BMP", "B.BMP",
                                   "C.MGG", "TALL.BMP", "D.BMP"});
  EXPECT_EQ(run.status, 1);  // the picture refused
  host::ScreenPicture sheet = Png(path);
  ASSERT_EQ(sheet.width, SheetSize(4));
  ASSERT_EQ(sheet.height, ContactSheet::Margin + 2 * (ContactSheet::CellHeight + ContactSheet::Margin));
  const std::vector<std::string> shown = {"A.BMP", "B.BMP", "C.MGG", "TALL.BMP", "D.BMP"};
  for (size_t i = 0; i < shown.size(); ++i) {
    EXPECT_EQ(Place(sheet, i), Snapshot(drive, shown[i], shown[i] == "TALL.BMP" ? tallKeys : "space")) << shown[i];
    EXPECT_TRUE(Named(sheet, i)) << shown[i];
  }
  for (size_t i = shown.size(); i < 8; ++i) {
    std::vector<uint8_t> place = Place(sheet, i);
    EXPECT_EQ(std::count(place.begin(), place.end(), 0), static_cast<long>(place.size())) << i;
    EXPECT_FALSE(Named(sheet, i)) << i;
  }
}

// A key typed ahead ends a picture without a wait: the picture is still
// taken as it stood (here B, ended by an Esc typed with the Space that ended
// A); the pictures the run did not reach are not on the sheet.
TEST(ContactSheet, APictureEndedByAKeyTypedAhead) {
  TempDrive drive;
  drive.write("A.BMP", TestBmp(8, 640, 240));
  drive.write("B.BMP", TestBmp(24, 640, 240));
  drive.write("C.BMP", TestBmp(4, 640, 240));
  std::string path = (drive.path() / "sheet.png").string();
  RunPexlo(drive, {"--contact-sheet=" + path, "--keys=space+esc", "-k", "*.bmp"});
  host::ScreenPicture sheet = Png(path);
  ASSERT_EQ(sheet.width, SheetSize(2));
  EXPECT_EQ(Place(sheet, 0), Snapshot(drive, "A.BMP", "space"));
  EXPECT_EQ(Place(sheet, 1), Snapshot(drive, "B.BMP", "space"));
  EXPECT_NE(Place(sheet, 0), Place(sheet, 1));
}

// A run that showed nothing still writes a sheet, of one empty place, so
// that no sheet of an earlier run is taken for this one's.
TEST(ContactSheet, ARunThatShowedNothing) {
  TempDrive drive;
  std::string path = (drive.path() / "sheet.png").string();
  EXPECT_EQ(RunPexlo(drive, {"--contact-sheet=" + path, "NONE.BMP"}).status, 1);
  host::ScreenPicture sheet = Png(path);
  EXPECT_EQ(sheet.width, SheetSize(1));
  EXPECT_EQ(std::count(sheet.values.begin(), sheet.values.end(), 0), static_cast<long>(sheet.values.size()));
}

}  // namespace
