// Which runs of a batch must stay together in one process, and how many
// processes a batch goes to.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "host/host_options.h"
#include "host/parallel_runs.h"
#include "host/run_ties.h"
#include "machine/machine.h"
#include "tests/support/pictures.h"
#include "tests/support/temp_drive.h"

namespace {

using namespace testing_support;
namespace fs = std::filesystem;

// One entry of `tied` stands for each gap between neighbouring runs, so it is one shorter than
// `pictures`. A true at index i keeps runs i and i + 1 in one process.
struct TieCase {
  std::string what;
  std::vector<std::string> files;     // under drive C:
  std::vector<std::string> pictures;  // host files under drive C:, or DOS names as the program reads them
  bool saving = true;
  std::string outputFolder;           // under drive C:
  std::vector<bool> tied;
};

// A picture named by its host file is run by its DOS name, as the host hands it over.
host::PictureRuns RunsOf(machine::Machine& handheld, const TempDrive& drive,
                         const std::vector<std::string>& pictures) {
  host::PictureRuns runs;
  for (const std::string& picture : pictures) {
    std::string name = picture;
    // A pattern, or a file that does not exist yet, has no host file to look up, so its text goes
    // on unchanged as the DOS name.
    if (fs::exists(drive.path() / picture) && picture.find('*') == std::string::npos) {
      fs::path host = drive.path() / picture;
      // The drive's root stands as an empty folder name, so a file there gets no backslash in
      // front. "X/A.BMP" becomes the folder's DOS name, a backslash and the file's DOS name.
      std::optional<std::string> folder =
          host.parent_path() == drive.path() ? std::optional<std::string>("")
                                             : handheld.files().dosName(host.parent_path());
      std::optional<std::string> file = handheld.files().dosName(host);
      EXPECT_TRUE(folder && file) << picture;
      name = folder->empty() ? *file : *folder + "\\" + *file;
    }
    runs.push_back({drive.path(), name, picture, ""});
  }
  return runs;
}

// Runs go to processes in unbroken stretches, so a tie between two runs also ties every run
// between them. With A.BMP, B.BMP, A.MGG and C.BMP, the first run saves the file the third reads:
// B.BMP is held in between, giving true, true, and C.BMP stays free, giving false.
TEST(RunTies, RunsThatShareAFileStayTogether) {
  TieCase cases[] = {
      {"different bases", {"A.BMP", "B.BMP", "C.BMP"}, {"A.BMP", "B.BMP", "C.BMP"}, true, "", {false, false}},
      {"nothing saved", {"A.BMP", "A.MGG", "B.BMP"}, {"A.BMP", "B.BMP", "A.MGG"}, false, "", {false, false}},
      {"two pictures of one base", {"sunset.bmp", "B.BMP", "sunset.dib"}, {"sunset.bmp", "B.BMP", "sunset.dib"}, true,
       "", {true, true}},
      {"an MGG file read after it is saved", {"A.BMP", "B.BMP", "A.MGG", "C.BMP"},
       {"A.BMP", "B.BMP", "A.MGG", "C.BMP"}, true, "", {true, true, false}},
      {"an MGG file not there yet", {"A.BMP", "B.BMP", "C.BMP"}, {"A.BMP", "B.BMP", "A.MGG", "C.BMP"}, true, "",
       {true, true, false}},
      {"a pattern that may match what is saved", {"A.BMP", "B.BMP", "C.BMP"}, {"A.BMP", "*.MGG", "B.BMP", "C.BMP"},
       true, "", {true, true, true}},
      {"a pattern that cannot", {"A.BMP", "B.BMP", "C1.BMP"}, {"A.BMP", "C*.BMP", "B.BMP"}, true, "", {false, false}},
      {"letter case twins", {"A.BMP", "a.bmp", "B.BMP"}, {"A.BMP", "B.BMP", "a.bmp"}, true, "", {true, true}},
      {"a base and a base that begins with it", {"holiday photo.bmp", "B.BMP", "holiday photo.2021.bmp"},
       {"holiday photo.bmp", "B.BMP", "holiday photo.2021.bmp"}, true, "", {true, true}},
      {"one name in two folders, saved apart", {"X/A.BMP", "B.BMP", "Y/A.BMP"}, {"X/A.BMP", "B.BMP", "Y/A.BMP"}, true,
       "", {false, false}},
      {"one name in two folders, saved into one", {"X/A.BMP", "B.BMP", "Y/A.BMP"}, {"X/A.BMP", "B.BMP", "Y/A.BMP"},
       true, "OUT", {true, true}},
      {"a picture read in the output folder", {"A.BMP", "B.BMP", "OUT/C.BMP", "D.BMP"},
       {"A.BMP", "OUT/C.BMP", "B.BMP", "D.BMP"}, true, "OUT", {true, true, true}},
  };
  for (const TieCase& c : cases) {
    TempDrive drive;
    // Every file gets the same picture bytes, the .MGG ones too, so only names, folders and
    // settings can make the cases differ.
    for (const std::string& file : c.files) drive.write(file, TestBmp(8, 8, 8));
    if (!c.outputFolder.empty()) fs::create_directories(drive.path() / c.outputFolder);
    machine::MachineConfig config;
    config.driveC = drive.path();
    machine::Machine handheld(config);
    host::PictureRuns runs = RunsOf(handheld, drive, c.pictures);
    // An empty path means no common output folder. That decides the X/A.BMP and Y/A.BMP cases:
    // saved apart they are free, but saved into OUT both would write one file.
    host::TieSettings settings{c.saving, c.outputFolder.empty() ? fs::path() : drive.path() / c.outputFolder};
    EXPECT_EQ(host::TiedRuns(handheld, runs, settings).tied, c.tied) << c.what;
  }
}

TEST(RunTies, AFolderIsOneHoweverItIsSpelled) {
  TempDrive drive;
  drive.write("SUB/A.BMP", TestBmp(8, 8, 8));
  drive.write("B.BMP", TestBmp(8, 8, 8));
  // The link's target is relative to the folder holding the link, so "SUB" leads to the SUB folder
  // of this drive.
  fs::create_directory_symlink("SUB", drive.path() / "LINK");
  machine::MachineConfig config;
  config.driveC = drive.path();
  machine::Machine handheld(config);
  // The first and third runs reach the same A.BMP, one from the drive's root through SUB and the
  // other from inside LINK. Comparing the folders as text would miss this; B.BMP is tied only
  // because it stands between them.
  host::PictureRuns runs = {{drive.path(), "SUB\\A.BMP", "SUB/A.BMP", ""},
                                        {drive.path(), "B.BMP", "B.BMP", ""},
                                        {drive.path() / "LINK", "A.BMP", "LINK/A.BMP", ""}};
  EXPECT_EQ(host::TiedRuns(handheld, runs, {true, {}}).tied, (std::vector<bool>{true, true}));
}

// The size is what a chunk must reach before it may end, not a limit. With ties {false, true,
// true, false, false} and size 2, runs 0 and 1 fill the first chunk, but the ties after them draw
// in runs 2 and 3, so it holds four; runs 4 and 5 form the next. No ties at all still means one
// run, since there is one more run than gaps.
TEST(RunTies, ChunksAreCutOnlyBetweenRunsNotTied) {
  struct Case {
    std::vector<bool> tied;
    size_t size;
    std::vector<std::pair<size_t, size_t>> chunks;  // first, count
  } cases[] = {
      {{}, 4, {{0, 1}}},
      {{false, false, false}, 1, {{0, 1}, {1, 1}, {2, 1}, {3, 1}}},
      {{false, false, false, false, false}, 2, {{0, 2}, {2, 2}, {4, 2}}},
      {{false, true, true, false, false}, 2, {{0, 4}, {4, 2}}},
      {{true, true, false, true, false}, 1, {{0, 3}, {3, 2}, {5, 1}}},
      {{true, true, true}, 1, {{0, 4}}},
  };
  for (const Case& c : cases) {
    std::vector<std::pair<size_t, size_t>> chunks;
    for (const host::RunChunk& chunk : host::CutRuns(c.tied, c.size)) chunks.emplace_back(chunk.first, chunk.count);
    EXPECT_EQ(chunks, c.chunks) << ::testing::PrintToString(c.tied) << " by " << c.size;
  }
}

TEST(RunTies, WhatKeepsABatchInOneProcess) {
  // This baseline of 200 runs, with six jobs asked for below, gives six workers. Each case further
  // down changes one thing in it, so a result of one worker can come only from that change.
  host::RunFacts many{false, false, false, 200};
  host::HostOptions asked;
  asked.jobs = 6;
  EXPECT_EQ(host::WorkersFor(asked, many), 6u);
  EXPECT_EQ(host::WorkersFor(asked, {false, false, false, 3}), 3u) << "no more processes than runs";
  // When no number of jobs is asked for, a second worker needs 256 runs, 128 for each; 255 would
  // leave one worker short. The three runs above show that an explicit number of jobs is not held
  // to this minimum.
  EXPECT_EQ(host::WorkersFor(host::HostOptions{}, {false, false, false, 256}), 2u) << "128 runs a worker or more";
  EXPECT_EQ(host::WorkersFor(host::HostOptions{}, {false, false, false, 255}), 1u) << "as xargs -P -n 64 hands them";
  struct Case {
    std::string what;
    std::function<void(host::HostOptions&, host::RunFacts&)> set;
  } cases[] = {
      {"--jobs=1", [](host::HostOptions& o, host::RunFacts&) { o.jobs = 1; }},
      {"shown", [](host::HostOptions&, host::RunFacts& f) { f.shown = true; }},
      {"made by the embedder", [](host::HostOptions&, host::RunFacts& f) { f.embedded = true; }},
      {"-r", [](host::HostOptions&, host::RunFacts& f) { f.lingers = true; }},
      {"one run", [](host::HostOptions&, host::RunFacts& f) { f.runs = 1; }},
      {"--keys", [](host::HostOptions& o, host::RunFacts&) { o.keys = {{0x3920}}; }},
      {"--snapshot", [](host::HostOptions& o, host::RunFacts&) { o.snapshot = "x.png"; }},
      {"--screen-dump", [](host::HostOptions& o, host::RunFacts&) { o.screenDump = "x"; }},
      {"--frames", [](host::HostOptions& o, host::RunFacts&) { o.frames = "x"; }},
      {"--contact-sheet", [](host::HostOptions& o, host::RunFacts&) { o.contactSheet = "x.png"; }},
      {"--fault", [](host::HostOptions& o, host::RunFacts&) { o.faults.write = {3}; }},
      {"--decode", [](host::HostOptions& o, host::RunFacts&) { o.decode = true; }},
      {"--fit", [](host::HostOptions& o, host::RunFacts&) { o.fit = host::Fit::Inside; }},
  };
  for (const Case& c : cases) {
    // Fresh copies keep one case's change from carrying over into the next.
    host::HostOptions options = asked;
    host::RunFacts facts = many;
    c.set(options, facts);
    EXPECT_EQ(host::WorkersFor(options, facts), 1u) << c.what;
  }
}

}  // namespace
