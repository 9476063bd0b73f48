// --output-dir: every MGG file in one folder, under the name it would have
// beside its picture, and nothing written beside the pictures; the
// up-to-date check, the temporary file and the messages hold there too.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "tests/support/pictures.h"
#include "tests/support/run_pexlo.h"

namespace {

using namespace testing_support;
namespace fs = std::filesystem;

ino_t InodeOf(const fs::path& path) {
  struct stat facts {};
  return ::stat(path.c_str(), &facts) == 0 ? facts.st_ino : 0;
}

class OutputDir : public ::testing::Test {
 protected:
  void SetUp() override {
    drive.write("card/A.BMP", TestBmp(24, 8, 8));
    drive.write("card/holiday photo 01.bmp", TestBmp(8, 8, 8));
    drive.write("card/deeper/B.BMP", TestBmp(4, 8, 8));
    fs::create_directories(drive.path() / ".run");
    fs::permissions(drive.path() / ".run", fs::perms::all);
    // A read-only card: nothing may be written beside its pictures.
    for (const char* folder : {"card/deeper", "card"})
      fs::permissions(drive.path() / folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read |
                                                 fs::perms::others_exec);
    fs::create_directories(out);
    fs::permissions(out, fs::perms::all);
    fs::permissions(drive.path(), fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
    setup.unprivileged = true;
  }
  void TearDown() override {
    for (const char* folder : {"card", "card/deeper"}) fs::permissions(drive.path() / folder, fs::perms::owner_all);
  }

  RunResult Save(std::vector<std::string> args) {
    args.insert(args.begin(), {"--output-dir=" + out.string(), "-s", "--verbose"});
    return RunPexlo(drive, args, setup);
  }

  TempDrive drive;
  fs::path out = drive.path() / "mgg";
  RunSetup setup;
};

TEST_F(OutputDir, EveryMggFileGoesThereUnderItsOwnName) {
  RunResult run = Save({"card", "card/deeper/B.BMP"});
  std::string card = (drive.path() / "card").string() + "/", mgg = out.string() + "/";
  EXPECT_EQ(run.err, "pexlo: " + card + "A.BMP (card\\A.BMP): shown, saved as " + mgg + "A.MGG\n" + "pexlo: " + card +
                         "holiday photo 01.bmp (card\\HOLIDA~1.BMP): shown, saved as " + mgg + "holiday photo 01.mgg\n" +
                         "pexlo: " + card + "deeper/B.BMP (card\\deeper\\B.BMP): shown, saved as " + mgg + "B.MGG\n");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(drive.names("mgg"), (std::vector<std::string>{"A.MGG", "B.MGG", "holiday photo 01.mgg"}));
  EXPECT_EQ(drive.names("card"), (std::vector<std::string>{"A.BMP", "deeper", "holiday photo 01.bmp"}));
  EXPECT_EQ(drive.names("card/deeper"), (std::vector<std::string>{"B.BMP"}));

  // Up to date: the files are left as they are.
  ino_t before = InodeOf(out / "A.MGG");
  EXPECT_EQ(Save({"card/A.BMP"}).status, 0);
  EXPECT_EQ(InodeOf(out / "A.MGG"), before);
}

TEST_F(OutputDir, TheTemporaryFileAndTheMessagesHoldThere) {
  fs::create_directories(out / "A.$$$");  // a stale name: the next one is taken
  RunResult run = Save({"card/A.BMP"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.traced("rename card\\A.$01 card\\A.MGG ok").size(), 1u);
  EXPECT_TRUE(drive.exists("mgg/A.MGG"));

  fs::permissions(out, fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
  RunResult readOnly = Save({"card/deeper/B.BMP"});
  fs::permissions(out, fs::perms::all);
  std::string b = (drive.path() / "card/deeper/B.BMP").string();
  EXPECT_EQ(readOnly.err, "pexlo: " + b + ": not saved as an MGG file: Permission denied\npexlo: " + b +
                              " (card\\deeper\\B.BMP): shown, not saved\n");
  EXPECT_EQ(readOnly.status, 1);
  EXPECT_FALSE(drive.exists("mgg/B.MGG"));
}

// Without it, the read-only card cannot take its MGG files; a missing
// folder is made, one that is a file is refused before the run.
TEST_F(OutputDir, IsMadeWhenMissing) {
  EXPECT_EQ(RunPexlo(drive, {"-s", "card/A.BMP"}, setup).status, 1);
  out = drive.path() / "mgg" / "new";
  EXPECT_EQ(Save({"card/A.BMP"}).status, 0);
  EXPECT_TRUE(drive.exists("mgg/new/A.MGG"));
  drive.write("mgg/file", {1});
  out = drive.path() / "mgg" / "file";
  RunResult file = Save({"card/A.BMP"});
  EXPECT_EQ(file.status, 2);
  EXPECT_EQ(file.err, "pexlo: " + out.string() + ": --output-dir names a file, not a folder\n");
}

}  // namespace
