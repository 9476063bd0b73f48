#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "tests/support/pictures.h"
#include "tests/support/run_pexlo.h"
#include "tests/support/small_file_system.h"

extern char** environ;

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
  TempDrive drive;
  SmallFileSystem small(drive.path() / "small");
  if (!small.whyNot().empty()) GTEST_SKIP() << small.whyNot();
  drive.write("small/A.BMP", TestBmp(24, 8, 8));
  drive.write("small/A.MGG", {5, 5, 5});
  RunResult run = RunPexlo(drive, {"-s", "small/A.BMP"});
  EXPECT_EQ(run.out, "SaveToMgg() : file wirte error\n");
  EXPECT_EQ(drive.read("small/A.MGG"), (std::vector<uint8_t>{5, 5, 5}));
  EXPECT_EQ(drive.names("small"), (std::vector<std::string>{"A.BMP", "A.MGG"}));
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

// A run in the background, as from a shell, with SIGINT, SIGTERM and SIGHUP
// at their defaults whatever the tests were started with.
class Background {
 public:
  Background(const TempDrive& drive, std::vector<std::string> args) : trace_(drive.path() / ".run" / "trace.txt") {
    fs::create_directories(trace_.parent_path());
    fs::remove(trace_);
    out_ = (drive.path() / ".run" / "out.txt").string();
    args.insert(args.begin(), {PEXLO_BINARY, "--display=none", "--codepage=raw", "--drive-c=" + drive.path().string(),
                               "--trace=" + trace_.string()});
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&defaults, signal);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF);
    if (posix_spawn(&pid_, argv[0], &actions, &attr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
  }
  ~Background() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }

  pid_t pid() const { return pid_; }
  // Waits up to a limit for a condition; false when it never held.
  static bool Await(const std::function<bool()>& condition) {
    for (int i = 0; i < 5000; ++i, std::this_thread::sleep_for(std::chrono::milliseconds(2)))
      if (condition()) return true;
    return false;
  }
  bool traced(const std::string& prefix) const {
    std::ifstream in(trace_);
    for (std::string line; std::getline(in, line);)
      if (line.rfind(prefix, 0) == 0) return true;
    return false;
  }
  // The exit status, or -1 when the run has not ended within the limit (it is then killed).
  int finish() {
    int status = 0;
    bool ended = Await([&] { return waitpid(pid_, &status, WNOHANG) == pid_; });
    if (!ended) return -1;
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
  }
  std::string out() const {
    std::ifstream in(out_);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }

 private:
  fs::path trace_;
  std::string out_;
  pid_t pid_ = -1;
};

// A name found by the search, then swapped for a FIFO before the (slow)
// open: refused at once as a file that is not there, and said to be so.
TEST(HostFaults, AFifoSwappedInBeforeTheOpenIsRefusedAtOnce) {
  TempDrive drive;
  drive.write("A.BMP", TestBmp(24, 8, 8));
  drive.write("B.BMP", TestBmp(24, 8, 8));
  Background run(drive, {"--fault=slowopen:1", "*.bmp"});
  ASSERT_TRUE(Background::Await([&] { return run.traced("find first"); }));
  ASSERT_EQ(mkfifo((drive.path() / "fifo").c_str(), 0600), 0);
  fs::rename(drive.path() / "fifo", drive.path() / "A.BMP");
  EXPECT_EQ(run.finish(), 1);
  EXPECT_EQ(run.out(), "A.BMP can't open\n");
  EXPECT_TRUE(run.traced("open B.BMP rb ok"));
}

// A signal while the new MGG file is being written: the temporary file goes,
// the old MGG file stays, and the status tells which signal ended the run.
TEST(HostFaults, ASignalDuringASaveLeavesNoTemporaryFile) {
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    TempDrive drive;
    drive.write("A.BMP", TestBmp(24, 8, 8));
    drive.write("A.MGG", {7});
    Background run(drive, {"--fault=slowopen:2", "-s", "A.BMP"});  // the second open is the temporary file's
    ASSERT_TRUE(Background::Await([&] { return drive.exists("A.$$$"); })) << signal;
    kill(run.pid(), signal);
    EXPECT_EQ(run.finish(), 128 + signal);
    EXPECT_EQ(drive.names(), (std::vector<std::string>{".run", "A.BMP", "A.MGG"})) << signal;
    EXPECT_EQ(drive.read("A.MGG"), std::vector<uint8_t>{7}) << signal;
  }
}

}  // namespace
