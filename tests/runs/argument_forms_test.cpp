// Picture arguments as the shell names them, wherever the files lie: each
// converts beside its picture, while every run of the program stays one the
// handheld could make (8.3 names, drive C:, 79 characters).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "tests/support/pictures.h"
#include "tests/support/run_pexlo.h"

namespace {

using namespace testing_support;
namespace fs = std::filesystem;

// Drive C: is work/; pictures lie beside it, below it with spaces, and deep.
class ArgumentForms : public ::testing::Test {
 protected:
  void SetUp() override {
    drive.write("work/A.BMP", TestBmp(24, 8, 8));
    drive.write("work/sub dir/Nice Pic.bmp", TestBmp(8, 8, 8));
    drive.write("pics/CHART.BMP", TestBmp(24, 16, 8));
    drive.write("pics/b.bmp", TestBmp(4, 8, 8));
    drive.write("my pics/Rose Garden.bmp", TestBmp(24, 8, 8));
    drive.write("work/" + deep + "DEEP.BMP", TestBmp(24, 8, 8));
  }

  // A run with work/ as drive C:, each picture's line under --verbose.
  RunResult Convert(const std::string& argument) {
    return RunPexlo(drive, {"--drive-c=" + (drive.path() / "work").string(), "--verbose", "-s", argument});
  }

  std::string At(const std::string& path) const { return (drive.path() / path).string(); }

  TempDrive drive;
  // Eight folders of eight letters: 80 characters with the name, past the handheld's 79.
  const std::string deep = "aaaaaaaa/bbbbbbbb/cccccccc/dddddddd/eeeeeeee/ffffffff/gggggggg/hhhhhhhh/";
};

TEST_F(ArgumentForms, EachConvertsBesideItsPicture) {
  struct Row {
    std::string argument;
    std::string err;                 // the --verbose lines: host name, the DOS name the program sees, saved as
    std::vector<std::string> saved;  // below the drive's root
  } rows[] = {
      {"A.BMP", "pexlo: " + At("work/A.BMP") + " (A.BMP): shown, saved as " + At("work/A.MGG") + "\n", {"work/A.MGG"}},
      {"../pics/CHART.BMP", "pexlo: " + At("pics/CHART.BMP") + " (CHART.BMP): shown, saved as " + At("pics/CHART.MGG") + "\n",
       {"pics/CHART.MGG"}},
      {At("pics/b.bmp"), "pexlo: " + At("pics/b.bmp") + " (b.bmp): shown, saved as " + At("pics/b.MGG") + "\n",
       {"pics/b.MGG"}},
      {At("pics/*.bmp"),
       "pexlo: " + At("pics/b.bmp") + " (b.bmp): shown, saved as " + At("pics/b.MGG") + "\n" + "pexlo: " +
           At("pics/CHART.BMP") + " (CHART.BMP): shown, saved as " + At("pics/CHART.MGG") + "\n",
       {"pics/b.MGG", "pics/CHART.MGG"}},
      {At("work/sub dir/Nice Pic.bmp"),
       "pexlo: " + At("work/sub dir/Nice Pic.bmp") + " (\\SUBDIR~1\\NICEPI~1.BMP): shown, saved as " +
           At("work/sub dir/Nice Pic.mgg") + "\n",
       {"work/sub dir/Nice Pic.mgg"}},
      {"sub dir/*.bmp",
       "pexlo: " + At("work/sub dir/Nice Pic.bmp") + " (SUBDIR~1\\NICEPI~1.BMP): shown, saved as " +
           At("work/sub dir/Nice Pic.mgg") + "\n",
       {"work/sub dir/Nice Pic.mgg"}},
      {"../my pics",
       "pexlo: " + At("my pics/Rose Garden.bmp") + " (ROSEGA~1.BMP): shown, saved as " + At("my pics/Rose Garden.mgg") +
           "\n",
       {"my pics/Rose Garden.mgg"}},
      {deep + "DEEP.BMP",
       "pexlo: " + At("work/" + deep + "DEEP.BMP") + " (DEEP.BMP): shown, saved as " + At("work/" + deep + "DEEP.MGG") +
           "\n",
       {"work/" + deep + "DEEP.MGG"}},
  };
  for (const Row& row : rows) {
    RunResult run = Convert(row.argument);
    EXPECT_EQ(run.status, 0) << row.argument << "\n" << run.err;
    EXPECT_EQ(run.err, row.err) << row.argument;
    EXPECT_EQ(run.out, "") << row.argument;
    for (const std::string& mgg : row.saved) {
      EXPECT_TRUE(drive.exists(mgg)) << row.argument << ": " << mgg;
      fs::remove(drive.path() / mgg);
    }
  }
}

// The program itself sees drive C: and names it can read: its own messages
// show them, and never a host path.
TEST_F(ArgumentForms, TheProgramSeesADosRun) {
  RunResult run = RunPexlo(drive, {"--drive-c=" + (drive.path() / "work").string(), "-d", "-s",
                                   "../pics/CHART.BMP", deep + "DEEP.BMP", "sub dir/Nice Pic.bmp"});
  EXPECT_NE(run.out.find("infile=CHART.BMP\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("infile=DEEP.BMP\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("infile=SUBDIR~1\\NICEPI~1.BMP\nOutFile = SUBDIR~1\\NICEPI~1.MGG\n"), std::string::npos)
      << run.out;
  EXPECT_EQ(run.out.find('/'), std::string::npos) << run.out;
  EXPECT_EQ(run.status, 0) << run.err;
}

// A folder stands for the pictures in it, in the order drive C: lists them:
// BMP files, refused ones too, and MGG files, told by their first bytes;
// not a text file, a damaged MGG file, a folder or a name without extension.
TEST_F(ArgumentForms, AFolderStandsForThePicturesInIt) {
  drive.write("mixed/b.bmp", TestBmp(8, 8, 8));
  drive.write("mixed/A.BMP", TestBmp(24, 8, 8));
  std::vector<uint8_t> deepBits = TestBmp(24, 8, 8);
  Put16(deepBits, 28, 32);
  drive.write("mixed/C32.BMP", deepBits);
  drive.write("mixed/notes.txt", {'h', 'i'});
  drive.write("mixed/picture.txt", TestBmp(24, 8, 8));  // a BMP by its bytes, whatever its name
  drive.write("mixed/BAD.MGG", {1, 2, 3});
  drive.write("mixed/NOEXT", TestBmp(24, 8, 8));
  fs::create_directories(drive.path() / "mixed/inner.bmp");
  fs::create_directories(drive.path() / "empty");
  drive.write("empty/readme", {'x'});
  std::string at = At("mixed") + "/";
  RunResult run = RunPexlo(drive, {"--verbose", "mixed"});
  EXPECT_EQ(run.err, "pexlo: " + at + "A.BMP (mixed\\A.BMP): shown\n" + "pexlo: " + at + "b.bmp (mixed\\b.bmp): shown\n" +
                         "pexlo: " + at + "C32.BMP: a BMP picture with 32 bits a pixel, which the handheld does not show "
                         "(--decode shows it; convert IN -compress none BMP3:OUT.bmp makes one the handheld shows)\n" +
                         "pexlo: " + at + "C32.BMP (mixed\\C32.BMP): refused\n" + "pexlo: " + at +
                         "picture.txt (mixed\\picture.txt): shown\n");
  EXPECT_EQ(run.status, 1);
  RunResult empty = RunPexlo(drive, {"empty/"});
  EXPECT_EQ(empty.err, "pexlo: empty/: a folder with no pictures in it\n");
  EXPECT_EQ(empty.status, 1);
  EXPECT_TRUE(empty.traced("open").empty());
}

// A DOS pattern is the program's to match; one whose DOS matches would miss
// a file its own name matches is matched by pexlo, a run for each file.
TEST_F(ArgumentForms, APatternTheHandheldMissesIsMatchedByTheFilesOwnNames) {
  drive.write("work/holiday photo 01.bmp", TestBmp(24, 8, 8));
  drive.write("work/holiday photo 02.bmp", TestBmp(24, 8, 8));
  drive.write("work/scan.tiff", TestBmp(24, 8, 8));
  drive.write("work/scan2.tif", TestBmp(24, 8, 8));
  std::string work = "--drive-c=" + (drive.path() / "work").string();
  struct Row {
    std::string pattern;
    std::vector<std::string> searched;  // what each of the program's runs searched for
    std::vector<std::string> opened;
  } rows[] = {
      {"*.bmp", {"*.bmp"}, {"A.BMP", "HOLIDA~1.BMP", "HOLIDA~2.BMP"}},
      {"holiday*.bmp", {"HOLIDA~1.BMP", "HOLIDA~2.BMP"}, {"HOLIDA~1.BMP", "HOLIDA~2.BMP"}},
      {"holiday photo*", {"HOLIDA~1.BMP", "HOLIDA~2.BMP"}, {"HOLIDA~1.BMP", "HOLIDA~2.BMP"}},
      {"*.tiff", {"SCAN~1.TIF"}, {"SCAN~1.TIF"}},
      {"*.tif", {"*.tif"}, {"scan2.tif", "SCAN~1.TIF"}},  // DOS's own: the alias too
  };
  for (const Row& row : rows) {
    RunResult run = RunPexlo(drive, {work, row.pattern});
    std::vector<std::string> opened, searched;
    for (const std::string& line : run.traced("open "))
      if (line.find(" rb ok") != std::string::npos) opened.push_back(line.substr(5, line.find(' ', 5) - 5));
    for (const std::string& line : run.traced("find first "))
      searched.push_back(line.substr(11, line.find(" attr=") - 11));
    EXPECT_EQ(searched, row.searched) << row.pattern;
    EXPECT_EQ(opened, row.opened) << row.pattern;
    EXPECT_EQ(run.status, 0) << row.pattern << ": " << run.err;
  }
  RunResult none = RunPexlo(drive, {work, "holiday*.png"});
  EXPECT_EQ(none.err, "pexlo: holiday*.png: no file matches\n");
}

}  // namespace
