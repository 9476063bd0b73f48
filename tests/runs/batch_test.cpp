// Several picture arguments, as a shell glob gives them, and runs without a
// person at the keyboard: every picture handled, Esc the only way to stop.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

#include "tests/support/pictures.h"
#include "tests/support/run_pexlo.h"

namespace {

using namespace testing_support;

// MGG files, whose extension takes the case of the picture's (".mgg" after ".bmp").
size_t CountMgg(const TempDrive& drive) {
  std::vector<std::string> names = drive.names();
  return static_cast<size_t>(std::count_if(names.begin(), names.end(), [](const std::string& name) {
    return name.size() > 4 && (name.compare(name.size() - 4, 4, ".MGG") == 0 || name.compare(name.size() - 4, 4, ".mgg") == 0);
  }));
}

RunSetup Utf8() {
  RunSetup setup;
  setup.raw = false;
  setup.env = {"LC_ALL=C.UTF-8"};
  return setup;
}

// Ten pictures as a shell glob hands them over, long and non-ASCII names
// among them: each is converted, under the name the program saw.
TEST(Batch, EveryArgumentOfAGlobIsConverted) {
  TempDrive drive;
  std::vector<std::string> names = {"A.BMP",          "b.bmp",           "holiday photo 01.bmp", "holiday photo 02.bmp",
                                    "夏休み.bmp",     "😀 smile.bmp",    "café au lait.bmp",     "x.y.z.bmp",
                                    "very long name of a picture.bmp", "TALL.BMP"};
  for (const std::string& name : names) drive.write(name, TestBmp(24, 16, name == "TALL.BMP" ? 600 : 8));
  std::vector<std::string> args = {"-s", "-z"};
  args.insert(args.end(), names.begin(), names.end());
  RunResult run = RunPexlo(drive, args, Utf8());
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(CountMgg(drive), 10u);
  EXPECT_EQ(run.traced("rename").size(), 10u);
}

// A name that is no 8.3 name reaches the program as its alias, which the
// program's own messages then show.
TEST(Batch, ALongNameGoesAsItsAlias) {
  TempDrive drive;
  drive.write("holiday photo 01.bmp", TestBmp(8, 8, 8));
  drive.write("pics/summer day.bmp", TestBmp(8, 8, 8));
  RunResult run = RunPexlo(drive, {"-d", "-s", "holiday photo 01.bmp", "pics/summer day.bmp"});
  EXPECT_NE(run.out.find("infile=HOLIDA~1.BMP\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("infile=pics\\SUMMER~1.BMP\n"), std::string::npos) << run.out;
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.traced("rename").size(), 2u);
  // An 8.3 name, or a pattern, goes as the user wrote it.
  RunResult plain = RunPexlo(drive, {"-d", "pics/*.bmp", "holiday photo 01.bmp"});
  EXPECT_EQ(plain.out.rfind("infile=pics/*.bmp\n", 0), 0u) << plain.out;
}

// A file in a folder, as a shell glob names it, goes with DOS's separator:
// the program splits at "\" only, and would open the bare name at the top.
TEST(Batch, AFileInAFolderGoesAsItsDosPath) {
  TempDrive drive;
  drive.write("A.BMP", TestBmp(8, 8, 8));
  drive.write("pics/A.BMP", TestBmp(24, 8, 8));
  drive.write("pics/deep/B.BMP", TestBmp(24, 8, 8));
  RunResult run = RunPexlo(drive, {"-d", "-s", "pics/A.BMP", (drive.path() / "pics/deep/B.BMP").string()});
  EXPECT_NE(run.out.find("infile=pics\\A.BMP\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("infile=\\pics\\deep\\B.BMP\n"), std::string::npos) << run.out;
  EXPECT_EQ(run.traced("open pics\\A.BMP rb ok").size(), 1u);
  EXPECT_TRUE(drive.exists("pics/A.MGG"));
  EXPECT_TRUE(drive.exists("pics/deep/B.MGG"));
  EXPECT_FALSE(drive.exists("A.MGG"));
  EXPECT_EQ(run.status, 0) << run.err;
}

// A screen-sized picture of one colour, so that its MGG file tells it apart.
std::vector<uint8_t> SolidBmp(uint32_t colour) {
  tools::BmpPicture picture = TestPicture(24, 640, 240);
  picture.pixel = [colour](int32_t, int32_t) { return colour; };
  return tools::EncodeBmp(picture);
}

// Case twins by pattern, by shell glob and again over their MGG files:
// each picture is saved into an MGG file of its own, which holds its screen.
TEST(Batch, CaseTwinsKeepAnMggFileEach) {
  const std::vector<std::pair<std::string, std::string>> twins = {
      {"A.BMP", "A.MGG"}, {"A.bmp", "A.mgg"}, {"A.Bmp", "A.Mgg"},
      {"PIC.BMP", "PIC.MGG"}, {"Pic.bmp", "Pic.mgg"}, {"pic.bmp", "pic.mgg"}};
  std::map<std::string, std::vector<uint8_t>> alone;  // each picture's MGG file, converted by itself
  for (size_t i = 0; i < twins.size(); ++i) {
    TempDrive single;
    single.write("R.BMP", SolidBmp(static_cast<uint32_t>(0x203040 * (i + 1))));
    ASSERT_EQ(RunPexlo(single, {"-s", "-z", "R.BMP"}).status, 0);
    alone[twins[i].first] = single.read("R.MGG");
  }
  std::vector<std::string> glob = {"-s", "-z"};
  for (const auto& twin : twins) glob.push_back(twin.first);
  for (const std::vector<std::string>& args : {std::vector<std::string>{"-s", "-z", "*.bmp"}, glob}) {
    TempDrive drive;
    for (size_t i = 0; i < twins.size(); ++i)
      drive.write(twins[i].first, SolidBmp(static_cast<uint32_t>(0x203040 * (i + 1))));
    for (int round = 0; round < 2; ++round) {  // new, then replacing
      RunResult run = RunPexlo(drive, args);
      EXPECT_EQ(run.status, 0) << args.back() << ": " << run.err;
      EXPECT_EQ(run.traced("rename").size(), twins.size()) << args.back();
      std::set<std::string> expected = {".run"};  // the run's own outputs
      for (const auto& [picture, mgg] : twins) expected.insert({picture, mgg});
      std::vector<std::string> names = drive.names();
      EXPECT_EQ(std::set<std::string>(names.begin(), names.end()), expected) << args.back();
      for (const auto& [picture, mgg] : twins)
        EXPECT_EQ(drive.read(mgg), alone[picture]) << args.back() << ": " << picture << " as " << mgg;
    }
  }
}

// Each argument's run starts as a newly loaded program: the same options,
// its own battery UI start and end, the screen put back between them.
TEST(Batch, EachArgumentIsARunOfItsOwn) {
  TempDrive drive;
  drive.write("A.BMP", TestBmp(8, 8, 8));
  drive.write("B.BMP", TestBmp(8, 8, 8));
  RunResult run = RunPexlo(drive, {"-d", "A.BMP", "B.BMP"});
  EXPECT_EQ(run.traced("find first").size(), 2u);
  EXPECT_EQ(run.traced("int 2Fh").size(), 2u);
  EXPECT_NE(run.out.find("infile=A.BMP\nFileName=A.BMP\n"), std::string::npos);
  EXPECT_NE(run.out.find("infile=B.BMP\nFileName=B.BMP\n"), std::string::npos);
}

// Once the scripted keys are used up, every wait gets Space: a tall picture
// is saved at its first view and the run goes on; Esc still ends it, and
// ends the loop over the arguments.
TEST(Batch, SpaceOnceTheKeysAreUsedUpEscEndsTheLoop) {
  TempDrive drive;
  for (const char* name : {"A.BMP", "B.BMP", "C.BMP", "D.BMP"}) drive.write(name, TestBmp(8, 16, 400));
  RunResult all = RunPexlo(drive, {"-s", "*.bmp"});
  EXPECT_EQ(all.status, 0);
  EXPECT_EQ(CountMgg(drive), 4u);
  EXPECT_EQ(all.traced("key 3920").size(), 4u);

  struct Row {
    std::vector<std::string> args;
    std::vector<std::string> opened;
  } rows[] = {
      {{"--keys=esc", "*.bmp"}, {"A.BMP"}},                                          // Esc ends scrolling
      {{"--keys=esc", "A.BMP", "B.BMP"}, {"A.BMP"}},                                 // and the loop
      {{"--keys=space,esc", "-k", "A.BMP", "B.BMP", "C.BMP"}, {"A.BMP"}},           // Esc at the -k wait
      {{"--keys=space,space,space", "-k", "A.BMP", "B.BMP"}, {"A.BMP", "B.BMP"}},  // then Space
      {{"--keys=space,space,esc", "A.BMP", "B.BMP", "C.BMP"}, {"A.BMP", "B.BMP", "C.BMP"}},
  };
  for (const Row& row : rows) {
    RunResult run = RunPexlo(drive, row.args);
    std::vector<std::string> opened;
    for (const std::string& line : run.traced("open "))
      if (line.find(" rb ") != std::string::npos) opened.push_back(line.substr(5, line.find(' ', 5) - 5));
    EXPECT_EQ(opened, row.opened) << row.args[0] << " " << row.args[1];
    EXPECT_EQ(run.status, 0) << run.err;
  }
}

}  // namespace
