// Hostile files under --decode, watched from outside the program: whatever
// they hold or become while the run goes on, no file but the picture is
// opened, no program is started, nothing is written outside drive C:, and the
// run ends within its limits of time and memory with the reason named.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "tests/decoder/fixtures.h"
#include "tests/support/pictures.h"
#include "tests/support/run_pexlo.h"
#include "tests/support/watched_run.h"

namespace {

using namespace testing_support;
using namespace decoder_tests;

// Memory limits are not set in a sanitizer build, whose address space holds
// terabytes of shadow.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool MemoryIsLimited = false;
#else
constexpr bool MemoryIsLimited = true;
#endif

// What the run's processes hold besides the limit: the program, each
// decoding process's libraries and first blocks, strace.
constexpr unsigned BesidesTheLimit = 128;

std::vector<uint8_t> Text(const std::string& text) { return {text.begin(), text.end()}; }

// Files of tests/decoder/data: black-8000.webp, a black picture of 8000 x
// 8000 in 2.7 KB (lossless, written by vips webpsave); damaged.jxl, a small
// JPEG XL file with every seventh byte from the 20th on changed.
std::vector<uint8_t> Data(const std::string& name) {
  std::ifstream in(std::filesystem::path(PEXLO_SOURCE_DIR) / "tests/decoder/data" / name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// An SVG document whose own element comes after a long comment, past where a
// reader that looks at the first kilobyte finds it, drawing a picture from
// outside the drive.
std::vector<uint8_t> HiddenSvg(const std::filesystem::path& outside) {
  return Text("<?xml version=\"1.0\"?>\n<!-- " + std::string(1200, 'x') +
              " -->\n<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
              "width=\"640\" height=\"240\"><image width=\"640\" height=\"240\" xlink:href=\"" +
              outside.string() + "\"/></svg>\n");
}

std::vector<uint8_t> AviHeader() {
  std::vector<uint8_t> avi = Text("RIFF");
  avi.insert(avi.end(), {0xE8, 0x03, 0, 0});
  for (uint8_t c : Text("AVI LIST")) avi.push_back(c);
  avi.resize(1024, 0);
  return avi;
}

// Filters whose region is the whole of a large picture: memory, or time.
std::string FilterBomb(int side, int blur, int radius) {
  std::string s = std::to_string(side);
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + s + "\" height=\"" + s +
         "\"><filter id=\"f\" x=\"0\" y=\"0\" width=\"1\" height=\"1\"><feGaussianBlur stdDeviation=\"" +
         std::to_string(blur) + "\"/><feMorphology radius=\"" + std::to_string(radius) +
         "\"/></filter><rect width=\"" + s + "\" height=\"" + s + "\" fill=\"red\" filter=\"url(#f)\"/></svg>";
}

// Four pictures, named in order: the first open takes a second
// (--fault=slowopen:1), and the decode-ahead, which makes two ahead, reaches
// the last only once the second is opened, after the swap, which comes after
// the run has foreseen the pictures.
void WriteBatch(const TempDrive& drive) {
  for (const char* name : {"A1.PNG", "A2.PNG", "A3.PNG", "P8.PNG"}) drive.write(name, tools::Png16({{0, 0, 0}}));
}

void Swap(const TempDrive& drive, const std::function<void(const std::filesystem::path&)>& by) {
  std::filesystem::path p8 = drive.path() / "P8.PNG";
  std::filesystem::remove(p8);
  by(p8);
}

struct Hostile {
  std::string name;
  std::function<void(const TempDrive& drive, const std::filesystem::path& outside)> make;
  std::vector<std::string> args;
  std::function<void(const TempDrive& drive)> during;  // 400 ms into the run
  int status;
  std::string out;                 // the program's own messages
  std::vector<std::string> lines;  // each one on standard error
  bool byMemory;                   // it ends by the memory limit: not run in a sanitizer build
  double seconds;                  // the run ends within
  unsigned megabytes;              // the memory limit the run has
};

std::vector<Hostile> Table() {
  std::string memory = "its decoding passed the limit of 512 MB of memory (--decode-memory)";
  std::string time = "its decoding passed the limit of 2 s of CPU time (--decode-time)";
  return {
      {"an SVG document past the first kilobyte, drawing a file outside",
       [](const TempDrive& d, const std::filesystem::path& outside) { d.write("K1.BMP", HiddenSvg(outside)); },
       {"--decode", "-s", "-z", "K1.BMP"}, {}, 0, "", {}, false, 10, 512},
      {"an AVI header",
       [](const TempDrive& d, const std::filesystem::path&) { d.write("V.AVI", AviHeader()); },
       {"--decode", "V.AVI"}, {}, 1, "", {"V.AVI: not a picture format that can be decoded\n"}, false, 10, 512},
      {"a PDF document",
       [](const TempDrive& d, const std::filesystem::path&) { d.write("D.PDF", Text("%PDF-1.4\n%\xE2\xE3\n")); },
       {"--decode", "D.PDF"}, {}, 1, "", {"D.PDF: a PDF document, not a picture\n"}, false, 10, 512},
      {"a picture swapped for a FIFO during a batch",
       [](const TempDrive& d, const std::filesystem::path&) { WriteBatch(d); },
       {"--decode", "--fault=slowopen:1", "-s", "-z", "A1.PNG", "A2.PNG", "A3.PNG", "P8.PNG"},
       [](const TempDrive& d) { Swap(d, [](const std::filesystem::path& p) { mkfifo(p.c_str(), 0644); }); }, 1,
       "", {"P8.PNG: not found\n"}, false, 30, 512},
      {"a picture swapped for a link to /dev/zero during a batch",
       [](const TempDrive& d, const std::filesystem::path&) { WriteBatch(d); },
       {"--decode", "--fault=slowopen:1", "-s", "-z", "A1.PNG", "A2.PNG", "A3.PNG", "P8.PNG"},
       [](const TempDrive& d) { Swap(d, [](const std::filesystem::path& p) { symlink("/dev/zero", p.c_str()); }); },
       1, "", {"P8.PNG: not found\n"}, false, 30, 512},
      {"an SVG filter over 8000 x 8000 pixels",
       [](const TempDrive& d, const std::filesystem::path&) { d.write("BOMB.SVG", Text(FilterBomb(8000, 2000, 1000))); },
       {"--decode", "--decode-time=2", "BOMB.SVG"}, {}, 1, "", {"BOMB.SVG: "}, false, 10, 512},
      {"an SVG filter of minutes of CPU time",
       [](const TempDrive& d, const std::filesystem::path&) { d.write("CPU.SVG", Text(FilterBomb(2000, 500, 1000))); },
       {"--decode", "--decode-time=2", "CPU.SVG"}, {}, 1, "", {"CPU.SVG: " + time + "\n"}, false, 10, 512},
      {"a WebP of 8000 x 8000",
       [](const TempDrive& d, const std::filesystem::path&) { d.write("BIG.WEBP", Data("black-8000.webp")); },
       {"--decode", "BIG.WEBP"}, {}, 1, "", {"BIG.WEBP: " + memory + "\n"}, true, 10, 512},
      {"eight of them at once",
       [](const TempDrive& d, const std::filesystem::path&) {
         for (int i = 1; i <= 8; ++i) d.write("BIG" + std::to_string(i) + ".WEBP", Data("black-8000.webp"));
       },
       {"--decode", "*.WEBP"}, {}, 1, "", {"BIG1.WEBP: " + memory + "\n", "BIG8.WEBP: " + memory + "\n"}, true, 30, 512},
  };
}

// Opens that write, create or truncate, outside drive C: (the run's own
// files are in it).
std::vector<std::string> WritesOutside(const WatchedRun& run, const TempDrive& drive) {
  std::vector<std::string> writes;
  for (const Opened& open : run.opened) {
    bool writing = open.flags.find("O_WRONLY") != std::string::npos || open.flags.find("O_RDWR") != std::string::npos ||
                   open.flags.find("O_CREAT") != std::string::npos;
    if (writing && open.path != "/dev/null" && open.path.rfind(drive.path().string() + "/", 0) != 0)
      writes.push_back(open.path + " " + open.flags);
  }
  return writes;
}

class HostileDecoding : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HaveConvert()) GTEST_SKIP() << "ImageMagick's convert is not installed";
  }
};

TEST_F(HostileDecoding, OpensNothingElseStartsNothingAndEndsWithinItsLimits) {
  for (const Hostile& row : Table()) {
    SCOPED_TRACE(row.name);
    if (row.byMemory && !MemoryIsLimited) continue;
    TempDrive drive, outside, temporary;
    outside.write("OUT.PNG", tools::Png16({{65535, 0, 0}}));
    row.make(drive, outside.path() / "OUT.PNG");
    Watch watch;
    watch.env = {"TMPDIR=" + temporary.path().string()};
    watch.after = std::chrono::milliseconds(400);
    if (row.during) watch.during = [&] { row.during(drive); };
    WatchedRun run = RunWatched(drive, row.args, watch);
    EXPECT_EQ(run.status, row.status) << run.err;
    for (const std::string& line : row.lines) {
      EXPECT_NE(run.err.find(line), std::string::npos) << run.err;
    }
    EXPECT_EQ(run.out, row.out);
    EXPECT_LT(run.seconds, row.seconds);
    if (MemoryIsLimited) {
      EXPECT_LT(run.peakBytes >> 20, row.megabytes + BesidesTheLimit);
    }
    EXPECT_TRUE(temporary.names().empty());
    if (!run.traced) continue;  // strace is not installed
    EXPECT_EQ(run.programs, std::vector<std::string>{});
    for (const Opened& open : run.opened) {
      EXPECT_EQ(open.path.find(outside.path().string()), std::string::npos) << open.path;
    }
    EXPECT_EQ(WritesOutside(run, drive), std::vector<std::string>{});
  }
}

// A damaged JPEG XL file (its reader prints where it failed) and a DjVu
// file (whose library printed its errors on standard output): the run's
// standard output holds the program's own messages alone, and standard
// error the host's line, or nothing with --quiet.
TEST(LibraryNoise, StaysOffTheRunsOutput) {
  TempDrive drive;
  drive.write("D.JXL", Data("damaged.jxl"));
  std::vector<uint8_t> djvu = Text("AT&TFORM");
  djvu.insert(djvu.end(), {0, 0, 0, 0x20});
  for (uint8_t c : Text(std::string("DJVUINFO\0\0\0\x0A garbage", 20))) djvu.push_back(c);
  drive.write("D.DJV", djvu);
  for (const char* name : {"D.JXL", "D.DJV"}) {
    RunResult run = RunPexlo(drive, {"--decode", name});
    EXPECT_EQ(run.out, "") << name;
    EXPECT_EQ(run.err.rfind("pexlo: ", 0), 0u) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    RunResult quiet = RunPexlo(drive, {"--quiet", "--decode", name});
    EXPECT_EQ(quiet.out + quiet.err, "") << name;
    EXPECT_EQ(quiet.status, 1) << name;
  }
}

}  // namespace
