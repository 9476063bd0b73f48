// Runs of many pictures under --decode and --fit, whose pictures are made
// ahead of their opens: what the program prints, shows and saves is what
// each picture gives alone, refusals in their places; Esc ends it at once.
#include <gtest/gtest.h>

#include <map>

#include "tests/decoder/fixtures.h"
#include "tests/support/run_pexlo.h"

namespace {

using namespace testing_support;
using namespace decoder_tests;

class AheadRun : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HaveConvert()) GTEST_SKIP() << "ImageMagick's convert is not installed";
  }
};

// Good pictures of several formats with damaged and foreign files among
// them. The small one comes first: a picture that leaves part of the screen
// shows there what the one before left.
std::vector<std::string> WriteBatch(const TempDrive& drive) {
  drive.write("A0.BMP", tools::Rle8Bmp(EightColoursIndexed()));
  EXPECT_TRUE(Convert(drive, "-size 900x700 plasma:fractal -seed 4 -quality 90 A1.JPG"));
  EXPECT_TRUE(Convert(drive, "-size 700x500 plasma:fractal -seed 5 A2.PNG"));
  std::vector<uint8_t> jpeg = drive.read("A1.JPG");
  drive.write("A3.JPG", Cut(jpeg, jpeg.size() / 2));
  EXPECT_TRUE(Convert(drive, "A2.PNG A4.GIF"));
  drive.write("A5.PNG", {'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c', 't', 'u', 'r', 'e'});
  EXPECT_TRUE(Convert(drive, "-size 1200x300 plasma:fractal -seed 6 -quality 80 A6.JPG"));
  EXPECT_TRUE(Convert(drive, "A2.PNG -type truecolor BMP3:A7.BMP"));
  std::vector<uint8_t> png = drive.read("A2.PNG");
  drive.write("A8.PNG", Cut(png, png.size() / 3));
  EXPECT_TRUE(Convert(drive, "A1.JPG A9.WEBP"));
  return {"A0.BMP", "A1.JPG", "A2.PNG", "A3.JPG", "A4.GIF", "A5.PNG", "A6.JPG", "A7.BMP", "A8.PNG", "A9.WEBP"};
}

std::map<std::string, std::vector<uint8_t>> TakeSaved(const TempDrive& drive) {
  std::map<std::string, std::vector<uint8_t>> saved;
  for (const std::string& name : drive.names()) {
    if (name.size() < 4 || name.substr(name.size() - 4) != ".MGG") continue;
    saved[name] = drive.read(name);
    std::filesystem::remove(drive.path() / name);
  }
  return saved;
}

TEST_F(AheadRun, ABatchGivesWhatEachPictureGivesAlone) {
  TempDrive drive;
  std::vector<std::string> names = WriteBatch(drive);
  struct Case {
    std::vector<std::string> options;
    bool covers;  // every picture after the first covers the screen
  };
  for (const auto& [options, covers] : std::vector<Case>{{{"--decode", "--fit", "-s", "-d"}, false},
                                                          {{"--decode", "-s", "-d"}, true},
                                                          {{"--fit=fill", "-s", "-d"}, true}}) {
    std::string out, err;
    for (const std::string& name : names) {  // one picture a run: nothing is made ahead
      std::vector<std::string> args = options;
      args.push_back(name);
      RunResult alone = RunPexlo(drive, args);
      out += alone.out;
      err += alone.err;
    }
    std::map<std::string, std::vector<uint8_t>> savedAlone = TakeSaved(drive);
    ASSERT_GE(savedAlone.size(), 5u);

    std::vector<std::string> args = options;
    args.insert(args.end(), names.begin(), names.end());
    RunResult batch = RunPexlo(drive, args);
    EXPECT_EQ(batch.out, out);
    EXPECT_EQ(batch.err, err);
    EXPECT_EQ(batch.status, 1) << batch.err;
    EXPECT_EQ(TakeSaved(drive), savedAlone);

    // The program's own search over the folder: the same lines on standard
    // error, in the same places, and the same files saved where no picture
    // shows through another (one run does not clear the screen between them).
    args = options;
    args.back() = "*.*";  // without -d: one search prints no name lines
    RunResult searched = RunPexlo(drive, args);
    EXPECT_EQ(searched.err, err);
    std::map<std::string, std::vector<uint8_t>> saved = TakeSaved(drive);
    EXPECT_EQ(saved.size(), savedAlone.size());
    if (covers) {
      EXPECT_EQ(saved, savedAlone);
    }
  }
}

TEST_F(AheadRun, EscEndsARunOfManyPicturesAtOnce) {
  TempDrive drive;
  ASSERT_TRUE(Convert(drive, "-size 1200x900 plasma:fractal -seed 7 -quality 90 P10.JPG"));
  for (int i = 11; i < 40; ++i) drive.write("P" + std::to_string(i) + ".JPG", drive.read("P10.JPG"));
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"--decode", "--fit", "-k", "--keys=esc", "*.JPG"},
                                             {"--fit", "-k", "--keys=esc", "P10.JPG", "P11.JPG", "P12.JPG", "P13.JPG"}}) {
    RunResult run = RunPexlo(drive, args);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    std::vector<std::string> opens = run.traced("open P");
    EXPECT_EQ(opens, (std::vector<std::string>{"open P10.JPG rb ok"}));
  }
}

}  // namespace
