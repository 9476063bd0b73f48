#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "tests/support/pictures.h"
#include "tests/support/run_pexlo.h"

namespace {

using namespace testing_support;
namespace fs = std::filesystem;

// Runs that the host's permissions must refuse: as nobody when the tests run as root.
RunResult Unprivileged(const TempDrive& drive, const std::vector<std::string>& args) {
  fs::permissions(drive.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                    fs::perms::others_read | fs::perms::others_exec);
  RunSetup setup;
  setup.unprivileged = true;
  return RunPexlo(drive, args, setup);
}

TEST(HostFaults, APictureThatCannotBeReadIsReportedAndTheRunGoesOn) {
  TempDrive drive;
  drive.write("A.BMP", TestBmp(24, 8, 8));
  drive.write("B.BMP", TestBmp(24, 8, 8));
  fs::permissions(drive.path() / "A.BMP", fs::perms::none);
  RunResult run = Unprivileged(drive, {"*.bmp"});
  EXPECT_EQ(run.out, "A.BMP can't open\n");
  EXPECT_EQ(run.traced("wait").size(), 1u);
  EXPECT_EQ(run.traced("open B.BMP rb ok").size(), 1u);
}

TEST(HostFaults, AReadOnlyFolderKeepsItsFiles) {
  TempDrive drive;
  drive.write("A.BMP", TestBmp(24, 8, 8));
  drive.write("A.MGG", {7, 7});
  fs::create_directories(drive.path() / ".run");
  fs::permissions(drive.path() / ".run", fs::perms::all);
  fs::permissions(drive.path(), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read |
                                    fs::perms::others_exec);
  RunSetup setup;
  setup.unprivileged = true;
  RunResult run = RunPexlo(drive, {"-s", "A.BMP"}, setup);
  EXPECT_EQ(run.out, "File Save Fail: A.MGG\n");
  EXPECT_EQ(drive.read("A.MGG"), (std::vector<uint8_t>{7, 7}));
  EXPECT_EQ(drive.names(), (std::vector<std::string>{".run", "A.BMP", "A.MGG"}));
}

TEST(HostFaults, OnlyOrdinaryFilesAreHandedOutAndNothingBlocks) {
  TempDrive drive;
  drive.write("A.BMP", TestBmp(24, 8, 8));
  fs::create_directory(drive.path() / "D.BMP");
  ASSERT_EQ(mkfifo((drive.path() / "F.BMP").c_str(), 0600), 0);
  fs::create_symlink("/dev/zero", drive.path() / "Z.BMP");
  RunResult run = RunPexlo(drive, {"-d", "*.bmp"});
  EXPECT_EQ(run.traced("open "), (std::vector<std::string>{"open c:\\system\\unikbrom.rev r ok", "open A.BMP rb ok"}));
  RunResult named = RunPexlo(drive, {"F.BMP"});  // named outright: still not opened
  EXPECT_TRUE(named.traced("open F.BMP").empty());
}

TEST(HostFaults, AFullFileSystemKeepsThePreviousFile) {
  if (geteuid() != 0) GTEST_SKIP() << "mounting a small file system needs root";
  TempDrive drive;
  fs::path small = drive.path() / "small";
  fs::create_directory(small);
  if (mount("pexlo-test", small.c_str(), "tmpfs", 0, "size=48k") != 0)
    GTEST_SKIP() << "cannot mount a small tmpfs here: " << std::strerror(errno);
  drive.write("small/A.BMP", TestBmp(24, 8, 8));
  drive.write("small/A.MGG", {5, 5, 5});
  RunResult run = RunPexlo(drive, {"-s", "small/A.BMP"});
  std::vector<uint8_t> kept = drive.read("small/A.MGG");
  std::vector<std::string> names = drive.names("small");
  umount(small.c_str());
  EXPECT_EQ(run.out, "SaveToMgg() : file wirte error\n");
  EXPECT_EQ(kept, (std::vector<uint8_t>{5, 5, 5}));
  EXPECT_EQ(names, (std::vector<std::string>{"A.BMP", "A.MGG"}));
}

TEST(HostFaults, AFailingWriteAtEveryPointOfTheSave) {
  TempDrive drive;
  drive.write("A.BMP", TestBmp(24, 8, 8));
  drive.write("A.MGG", {9});
  for (unsigned n = 1; n <= 241; n += 8) {
    RunResult run = RunPexlo(drive, {"--fault=write:" + std::to_string(n), "-s", "A.BMP"});
    ASSERT_EQ(run.out, "SaveToMgg() : file wirte error\n") << n;
    ASSERT_EQ(drive.read("A.MGG"), (std::vector<uint8_t>{9})) << n;
    ASSERT_EQ(drive.names(), (std::vector<std::string>{".run", "A.BMP", "A.MGG"})) << n;
  }
}

}  // namespace
