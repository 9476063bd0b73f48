// --jobs: a batch run in worker processes gives what it gives in one, byte
// for byte: standard output and error (apart, and as one file, whose lines
// interleave as one process writes them), the trace, every file of the
// drive and the exit status; over names of every kind, refusals, missing
// files, patterns, folders, a full file system. Signals end every worker
// at once and leave no temporary file.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <thread>

#include "tests/support/error_terminal.h"
#include "tests/support/pictures.h"
#include "tests/support/small_file_system.h"
#include "tests/support/temp_drive.h"
#include "tests/support/watched_run.h"

// Each test starts the real pexlo binary with posix_spawn in a temporary drive and looks only at
// what comes out: exit status, streams, trace, files and processes. The comparison tests run the
// same arguments with one job and with four, gather both results in an Outputs and hand them to
// ExpectSame. The worker test counts the programs started under strace, and the signal test starts
// a long batch, interrupts it and searches /proc and the drive for leftovers. The runs share no
// files, since each gets its own drive, so neither can see what the other saved.
extern char** environ;

namespace {

using namespace testing_support;
namespace fs = std::filesystem;

// A file that can't be opened gives an empty string, not an error, so a trace or output that was
// never written compares as empty text.
std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::vector<uint8_t> Bytes(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

// Every file under a folder, by its path, with its bytes.
std::map<std::string, std::string> FilesOf(const fs::path& folder) {
  // Folders themselves are not recorded, only the regular files in them, so an empty folder that
  // one run makes and the other does not goes unnoticed.
  std::map<std::string, std::string> files;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
    if (entry.is_regular_file()) files[fs::relative(entry.path(), folder).native()] = Slurp(entry.path());
  return files;
}

// Pictures and files of every kind a batch meets.
void MakeBatch(const TempDrive& drive) {
  // The names need a case-sensitive file system that takes any bytes: elsewhere A.BMP and a.bmp
  // would be one file and the names that are not UTF-8 might be refused.
  std::vector<std::pair<std::string, std::vector<uint8_t>>> files = {
      {"A.BMP", TestBmp(24, 40, 30)},
      {"a.bmp", TestBmp(8, 50, 20)},           // a case twin
      {"B.bmp", TestBmp(8, 700, 250)},         // larger than the screen
      {"holiday photo 01.bmp", TestBmp(8, 30, 30)},
      {"holiday photo 02.bmp", TestBmp(4, 31, 30)},
      {"HOLIDA~1.BMP", TestBmp(24, 20, 20)},   // an 8.3 name that holds an alias's number
      {"holiday photo.bmp", TestBmp(24, 21, 21)},
      {"holiday photo.2021.bmp", TestBmp(1, 22, 21)},  // a base that begins with another's
      {"caf\xe9.bmp", TestBmp(8, 16, 16)},     // no UTF-8
      {"\xe5\xa4\x8f\xe4\xbc\x91\xe3\x81\xbf.bmp", TestBmp(24, 16, 12)},
      {"x.jpe", TestBmp(24, 10, 10)},          // a BMP by its bytes; two names DOS spells alike
      {"x.jpeg", TestBmp(24, 12, 10)},
      {"sunset.bmp", TestBmp(24, 20, 20)},     // two pictures saved as one MGG file
      {"sunset.dib", TestBmp(2, 22, 20)},
      {"NOTES.BMP", Bytes("shopping list\n")},
      {"SHOWN.MGG", [] {
         // After four leading bytes come 240 * 256 = 61440 pixel bytes. The cast wraps i * 7
         // modulo 256: i = 36 gives 252, i = 37 gives 259 - 256 = 3.
         std::vector<uint8_t> mgg = {0, 1, 240, 0};
         for (int i = 0; i < 240 * 256; ++i) mgg.push_back(static_cast<uint8_t>(i * 7));
         return mgg;
       }()},
      {"BAD.MGG", {1, 2}},
      {"sub dir/Nice Pic.bmp", TestBmp(24, 33, 17)},
      {"sub dir/PLAIN.BMP", TestBmp(8, 34, 17)},
      {"other/A.BMP", TestBmp(24, 35, 17)},
      {"line\nend.bmp", TestBmp(24, 9, 9)},
      {"esc\x1b.bmp", TestBmp(24, 9, 8)},
  };
  // Offset 30 of a BMP file is the header's compression field, where 1 means 8-bit run-length
  // coding. Only that field changes; the pixel bytes stay as TestBmp made them.
  std::vector<uint8_t> rle = TestBmp(8, 8, 8);
  Put32(rle, 30, 1);
  files.push_back({"RLE.BMP", rle});
  // Odd i gives an 8-bit picture and even i a 24-bit one. The width grows with i, from 20 to 31,
  // so one of these pictures taken for another shows in the saved bytes.
  for (int i = 0; i < 12; ++i) files.push_back({"P00" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".BMP",
                                                TestBmp(i % 2 ? 8 : 24, 20 + i, 10)});
  for (const auto& [name, bytes] : files) drive.write(name, bytes);
  // A folder named like a picture, which a pattern can match and EveryName lists. It is empty, so
  // FilesOf has no entry for it.
  fs::create_directory(drive.path() / "FOLDER.BMP");
}

// Every picture of the batch by name, with what is not there besides.
std::vector<std::string> EveryName() {
  // Keep this list in step with MakeBatch: a file added there is not covered by the cases built
  // from these names until it is named here too. The last three entries name no readable file: one
  // is missing, one is a folder and one is a pattern that matches nothing.
  std::vector<std::string> names = {"A.BMP", "a.bmp", "B.bmp", "holiday photo 01.bmp", "holiday photo 02.bmp",
                                    "HOLIDA~1.BMP", "holiday photo.bmp", "holiday photo.2021.bmp", "caf\xe9.bmp",
                                    "\xe5\xa4\x8f\xe4\xbc\x91\xe3\x81\xbf.bmp", "x.jpe", "x.jpeg", "sunset.bmp",
                                    "sunset.dib", "NOTES.BMP", "RLE.BMP", "SHOWN.MGG", "BAD.MGG", "sub dir/Nice Pic.bmp",
                                    "sub dir/PLAIN.BMP", "other/A.BMP", "line\nend.bmp", "esc\x1b.bmp", "MISSING.BMP",
                                    "FOLDER.BMP", "*.xyz"};
  // This must build the names by the same expression as MakeBatch, or they would name files that
  // are not there.
  for (int i = 0; i < 12; ++i) names.push_back("P00" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".BMP");
  return names;
}

// Where standard error goes: to a file of its own, to the file of standard output, or to a
// terminal.
enum class Streams { Apart, OneFile, ErrorTerminal };

// What one run left behind. With Streams::OneFile err stays empty and its text is in out; a field
// that a run does not fill is equal on both sides and so tests nothing.
struct Outputs {
  int status = -1;
  std::string out, err, trace;
  std::map<std::string, std::string> files;
};

// The files one of two drives has and the other lacks, or has with other bytes.
std::vector<std::string> Differences(const std::map<std::string, std::string>& a,
                                     const std::map<std::string, std::string>& b) {
  // The first loop takes names that b lacks or holds with other bytes, the second only names that
  // a lacks, so a file with differing bytes is listed once. With a = {X:1, Y:1} and b = {X:2, Z:1}
  // the result is X, Y, Z.
  std::vector<std::string> names;
  for (const auto& [name, bytes] : a)
    if (auto other = b.find(name); other == b.end() || other->second != bytes) names.push_back(name);
  for (const auto& [name, bytes] : b)
    if (!a.count(name)) names.push_back(name);
  return names;
}

void ExpectSame(const Outputs& one, const Outputs& many, const std::string& what) {
  EXPECT_EQ(one.status, many.status) << what;
  EXPECT_EQ(one.out, many.out) << what;
  EXPECT_EQ(one.err, many.err) << what;
  // Compared as a plain truth so that a failure prints one short line and not two whole traces;
  // the files below are likewise reported by name, not by their bytes.
  EXPECT_TRUE(one.trace == many.trace) << what << ": the traces differ";
  EXPECT_EQ(Differences(one.files, many.files), std::vector<std::string>{}) << what;
}

// pexlo over a copy of the batch in its own drive, in the UTF-8 locale.
Outputs RunOn(const TempDrive& batch, std::vector<std::string> args, unsigned jobs, Streams streams) {
  // Each run works on a fresh copy, because saving writes new files into the drive and a second
  // run over the same folder would find them.
  TempDrive drive;
  fs::copy(batch.path(), drive.path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  // The streams and the trace go to a second folder, so that they are not among the files that
  // FilesOf collects from the drive.
  TempDrive run;
  fs::path out = run.path() / "out", err = run.path() / "err", trace = run.path() / "trace";
  args.insert(args.begin(), {PEXLO_BINARY, "--display=none", "--jobs=" + std::to_string(jobs), "--trace=" + trace.string()});
  // argv points into the strings of args, so args must not change from here until the spawn. The
  // null pointer at the end is what posix_spawn stops at.
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  std::vector<std::string> env = {"LC_ALL=C.UTF-8"};
  // Every inherited LC_ and LANG variable is dropped, LANGUAGE included, so that the locale set
  // above is the only one and the result does not depend on the caller's shell.
  for (char** e = environ; *e; ++e)
    if (std::string(*e).rfind("LC_", 0) != 0 && std::string(*e).rfind("LANG", 0) != 0) env.emplace_back(*e);
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::optional<ErrorTerminal> terminal;
  if (streams == Streams::ErrorTerminal) terminal.emplace();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The actions run in the order they are added, and the program is started after them. The names
  // in args are thus relative to the drive, and messages that repeat them are the same in both
  // runs although the drives' paths differ.
  posix_spawn_file_actions_addchdir_np(&actions, drive.path().c_str());
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (streams == Streams::Apart) posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT, 0644);
  // Standard output must be opened before this. The duplicate shares its file offset, so lines
  // from both streams follow one another; a second open of the same file would have its own offset
  // and overwrite them.
  if (streams == Streams::OneFile) posix_spawn_file_actions_adddup2(&actions, 1, 2);
  if (terminal) posix_spawn_file_actions_adddup2(&actions, terminal->farEnd(), 2);
  pid_t pid = -1;
  int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) throw std::runtime_error("cannot start pexlo");
  Outputs outputs;
  // Read before waiting: a terminal holds only so much unread output, and a child blocked on a
  // full one would never end while the test sat in waitpid.
  if (terminal) outputs.err = terminal->readAll();
  int status = 0;
  waitpid(pid, &status, 0);
  // A run killed by a signal is told as a shell tells it: SIGTERM, 15, gives 143.
  outputs.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  outputs.out = Slurp(out);
  if (streams == Streams::Apart) outputs.err = Slurp(err);
  outputs.trace = Slurp(trace);
  outputs.files = FilesOf(drive.path());
  return outputs;
}

TEST(Jobs, ABatchGivesWhatOneProcessGives) {
  TempDrive batch;
  MakeBatch(batch);
  std::vector<std::string> every = EveryName();
  // The options go in front of the whole name list. The lambda takes them by value, so each case
  // gets its own vector.
  auto with = [&](std::vector<std::string> options) {
    options.insert(options.end(), every.begin(), every.end());
    return options;
  };
  struct Case {
    std::string what;
    std::vector<std::string> args;
  } cases[] = {
      {"saved", with({"-s"})},
      {"diagnostics", with({"-s", "-d"})},
      {"every picture named", with({"-s", "--verbose"})},
      {"quiet", with({"-s", "--quiet"})},
      {"into an output folder", with({"-s", "--output-dir=out"})},
      {"waits and wallpaper", with({"-s", "-w", "-k"})},
      {"not saved", with({})},
      {"code page bytes", with({"-s", "--codepage=raw"})},
      {"folders", {"-s", ".", "sub dir", "other", "FOLDER.BMP"}},
      {"patterns", {"-s", "*.BMP", "P00?.BMP", "A.BMP", "*.MGG", "P0*.BMP", "sub dir/*.*"}},
      {"a picture read after it is saved", {"-s", "P000.BMP", "P001.BMP", "P000.MGG", "P002.BMP", "P003.BMP",
                                            "P001.MGG", "P004.BMP", "P005.BMP"}},
      {"a pattern of what is saved", {"-s", "P000.BMP", "P001.BMP", "P*.MGG", "P002.BMP", "P003.BMP"}},
      {"one picture twice", {"-s", "P000.BMP", "P001.BMP", "P000.BMP", "P002.BMP", "./P001.BMP", "P003.BMP"}},
      {"a base and its longer bases", {"-s", "holiday photo.bmp", "P000.BMP", "holiday photo.2021.bmp", "P001.BMP",
                                       "holiday photo 01.bmp", "P002.BMP"}},
      {"read from the output folder", {"-s", "--output-dir=other", "A.BMP", "P000.BMP", "other/A.BMP", "P001.BMP",
                                       "other/*.MGG", "P002.BMP", "other"}},
      {"keys, which keep one process", with({"-s", "-k", "--keys=space,space,esc"})},
  };
  // 16 cases with three stream arrangements, each run with one job and with four, make 96 runs of
  // pexlo. The label tells which combination failed, as in "saved, one file".
  for (const Case& c : cases)
    for (Streams streams : {Streams::Apart, Streams::OneFile, Streams::ErrorTerminal}) {
      std::string what = c.what + (streams == Streams::OneFile ? ", one file" : "") +
                         (streams == Streams::ErrorTerminal ? ", errors to a terminal" : "");
      ExpectSame(RunOn(batch, c.args, 1, streams), RunOn(batch, c.args, 4, streams), what);
    }
}

// Every save fails for want of room: the same lines, in the same order.
TEST(Jobs, AFullFileSystemGivesWhatOneProcessGives) {
  // Returns nothing when the file system can't be mounted. The skip is left to the test body,
  // because GTEST_SKIP returns from the function it stands in without a value, which this lambda
  // can't do.
  auto run = [](unsigned jobs) -> std::optional<Outputs> {
    TempDrive drive;
    // Declared after the drive, so it is destroyed first, while the folder it lies in still
    // exists.
    SmallFileSystem small(drive.path() / "small");
    if (!small.whyNot().empty()) return std::nullopt;
    std::vector<std::string> args = {PEXLO_BINARY, "--display=none", "--jobs=" + std::to_string(jobs), "-s"};
    for (int i = 0; i < 8; ++i) {
      std::string name = "small/F" + std::to_string(i) + ".BMP";
      drive.write(name, TestBmp(8, 16, 16));  // an MGG file takes 60 KB, more than the room left
      args.push_back(name);
    }
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    // The output file lies outside the small file system, so the messages about the lack of room
    // have room themselves.
    TempDrive streams;
    fs::path out = streams.path() / "out";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, drive.path().c_str());
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = -1;
    int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) throw std::runtime_error("cannot start pexlo");
    int status = 0;
    waitpid(pid, &status, 0);
    Outputs outputs;
    outputs.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    outputs.out = Slurp(out);
    // Taken while small is still alive, as it is destroyed when the lambda returns. err and trace
    // are left empty here: both streams go to out, and no trace is asked for.
    outputs.files = FilesOf(drive.path() / "small");
    return outputs;
  };
  std::optional<Outputs> one = run(1);
  if (!one) GTEST_SKIP() << "no small file system can be mounted here";
  std::optional<Outputs> many = run(4);
  ASSERT_TRUE(many);
  ExpectSame(*one, *many, "a full file system");
  // Two runs that both succeeded would also be equal, so these two checks make sure that the saves
  // failed, and for want of room.
  EXPECT_EQ(one->status, 1);
  EXPECT_NE(one->out.find("No space left on device"), std::string::npos) << one->out;
}

// pexlo with the standard streams into files, in a process group of its
// own, with SIGINT, SIGTERM and SIGHUP at their defaults whatever the tests
// were started with.
pid_t StartIn(const fs::path& folder, std::vector<std::string> args, const fs::path& streams) {
  // Returns as soon as the process is started; the caller must wait for the pid.
  args.insert(args.begin(), {PEXLO_BINARY, "--display=none"});
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, streams.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&defaults, signal);
  // An ignored signal stays ignored across exec, as SIGINT may be for tests started in the
  // background, and then the signal test would wait in vain. The attributes take effect only
  // through the two flags set below.
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  // Group 0 means a new group whose number is the child's own pid. So kill(-pid) reaches pexlo and
  // the workers in its group but not the tests.
  posix_spawnattr_setpgroup(&attributes, 0);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);
  pid_t pid = -1;
  int spawned = posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (spawned != 0) throw std::runtime_error("cannot start pexlo");
  return pid;
}

// The processes whose command lines hold a text.
std::vector<pid_t> ProcessesNaming(const std::string& text) {
  // Looks through /proc, where each process has a folder named by its pid. A process that has
  // ended but was not yet waited for has an empty command line and is not found.
  std::vector<pid_t> found;
  for (const fs::directory_entry& entry : fs::directory_iterator("/proc")) {
    std::string name = entry.path().filename();
    // Skips entries such as "self" or "meminfo". What remains is digits only, as stoi below needs.
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::string commandLine;
    try {
      commandLine = Slurp(entry.path() / "cmdline");
    } catch (const std::exception&) {
      continue;  // it ended while it was read
    }
    if (commandLine.find(text) != std::string::npos) found.push_back(std::stoi(name));
  }
  return found;
}

// Tests the condition at once and then every 2 ms, 5000 times, so it gives up after 10 seconds or
// somewhat more.
bool Await(const std::function<bool()>& condition) {
  for (int i = 0; i < 5000; ++i, std::this_thread::sleep_for(std::chrono::milliseconds(2)))
    if (condition()) return true;
  return false;
}

// The pictures go to worker processes, unless an option keeps them here.
TEST(Jobs, ABatchRunsInWorkerProcesses) {
  TempDrive drive;
  std::vector<std::string> pictures;
  for (int i = 0; i < 16; ++i) {
    pictures.push_back("P" + std::to_string(i) + ".BMP");
    drive.write(pictures.back(), TestBmp(8, 16, 16));
  }
  // Gives the number of worker processes that a run over all 16 pictures started.
  auto workers = [&](std::vector<std::string> args) {
    args.insert(args.end(), pictures.begin(), pictures.end());
    WatchedRun run = RunWatched(drive, args);
    EXPECT_EQ(run.status, 0) << run.err;
    // strace prints each argument in quotes. With the quotes in the search text, only a whole
    // argument counts, not a longer one that contains it.
    return std::count_if(run.programs.begin(), run.programs.end(),
                         [](const std::string& program) { return program.find("\"--runs-worker\"") != std::string::npos; });
  };
  // A trial run tells whether runs can be traced at all. Without a trace there are no programs to
  // count, and the checks for 0 workers would pass for nothing.
  if (!RunWatched(drive, {"--version"}).traced) GTEST_SKIP() << "strace is not installed";
  EXPECT_EQ(workers({"--jobs=4", "-s"}), 4);
  EXPECT_EQ(workers({"-s"}), 0) << "a worker takes 128 pictures at least without --jobs";
  // Each option is given together with --jobs=4, which alone would bring workers, so a count of 0
  // is due to the option.
  for (const char* option : {"--jobs=1", "--snapshot=shot.png", "--keys=space", "--fit", "-r", "--fault=write:99"})
    EXPECT_EQ(workers({"--jobs=4", option}), 0) << option;
}

// A signal to the host, or to its whole group as Ctrl-C sends it: every
// worker ends with it, the status tells the signal, and no temporary file
// is left.
TEST(Jobs, ASignalEndsEveryWorkerAtOnce) {
  // With group set the signal goes to the whole process group, otherwise only to the process that
  // was started.
  struct Case {
    int signal;
    bool group;
  } cases[] = {{SIGINT, false}, {SIGTERM, false}, {SIGHUP, false}, {SIGINT, true}};
  for (const Case& c : cases) {
    TempDrive drive;
    drive.write("picture", TestBmp(24, 640, 240));
    std::vector<std::string> args = {"--jobs=4", "--drive-c=" + drive.path().string(), "-s", "-z"};
    // 2000 hard links to one picture give a batch long enough to be interrupted, without writing
    // the picture 2000 times.
    for (int i = 0; i < 2000; ++i) {
      args.push_back("P" + std::to_string(i) + ".BMP");
      fs::create_hard_link(drive.path() / "picture", drive.path() / args.back());
    }
    pid_t pid = StartIn(drive.path(), args, drive.path() / ".streams");
    // The first saved file shows that the run is past its start and at work on the batch. A signal
    // sent earlier could arrive before pexlo had set itself up.
    ASSERT_TRUE(Await([&] { return fs::exists(drive.path() / "P0.MGG"); })) << c.signal;
    kill(c.group ? -pid : pid, c.signal);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // The run must end by its own exit and not be killed: SIGINT, 2, gives status 130 and SIGHUP,
    // 1, gives 129.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 128 + c.signal) << c.signal << " " << status;
    // The drive's path is in the arguments through --drive-c and differs for each case, so it
    // picks out processes of this run alone. They are looked for as soon as the host has ended,
    // with no time allowed for stragglers.
    EXPECT_EQ(ProcessesNaming(drive.path().string()), std::vector<pid_t>{}) << c.signal;
    std::vector<std::string> left;
    for (const std::string& name : drive.names())
      if (name.find(".$") != std::string::npos) left.push_back(name);
    EXPECT_EQ(left, std::vector<std::string>{}) << c.signal;
    // A run that went to its end would leave 2000 pictures, 2000 MGG files, "picture" and
    // ".streams", 4002 names. Fewer show that the signal cut it short; otherwise the checks above
    // would prove nothing.
    EXPECT_LT(drive.names().size(), 2000u * 2 + 2) << c.signal << ": the run ended before the signal";
  }
}

}  // namespace
