// The host's compact lists of a large run: what goes in comes out the same,
// past their blocks' ends and their tables' growth.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/host_paths.h"
#include "host/picture_runs.h"
#include "host/watch/saved_outputs.h"

namespace fs = std::filesystem;

namespace {

TEST(CompactLists, SavedRecordsReadBackPastEveryBlock) {
  host::SavedRecords records;
  std::vector<std::pair<std::string, std::string>> kept;
  // Past the end of a 64 KB block, one longer than a block, and on after it.
  for (int i = 0; i < 9000; ++i) kept.emplace_back("FILE" + std::to_string(i) + ".MGG", "pic/" + std::to_string(i));
  kept.insert(kept.begin() + 5000, {std::string(70000, 'x'), "long"});
  kept.insert(kept.begin() + 5001, {"", ""});
  // Seconds that begin as their firsts do: in part, past 255 bytes, wholly.
  kept.insert(kept.begin() + 5002, {"sub/P1.MGG", "sub/P1.BMP"});
  kept.insert(kept.begin() + 5003, {std::string(300, 'a') + ".MGG", std::string(300, 'a') + ".BMP"});
  kept.insert(kept.begin() + 5004, {"sub/P1.MGG", "sub/P1"});
  kept.insert(kept.begin() + 5005, {"sub/P1", "sub/P1.BMP"});
  // Seconds named from ".": what follows their "./" is shared, or nothing.
  kept.insert(kept.begin() + 5006, {"P1.MGG", "./P1.BMP"});
  kept.insert(kept.begin() + 5007, {"P1.MGG", "./Q1.BMP"});
  kept.insert(kept.begin() + 5008, {"./P1.MGG", "./P1.BMP"});
  kept.insert(kept.begin() + 5009, {"P1.MGG", "./"});
  kept.insert(kept.begin() + 5010, {"", "./P1.BMP"});
  std::vector<uint32_t> numbers;
  for (const auto& [first, second] : kept) numbers.push_back(records.keep(first, second));
  for (size_t i = 0; i < kept.size(); ++i) {
    EXPECT_EQ(records.first(numbers[i]), kept[i].first) << i;
    EXPECT_EQ(records.second(numbers[i]), kept[i].second) << i;
  }
}

TEST(CompactLists, SavedOutputsTellASecondPictureAmongThousands) {
  host::SavedOutputs saved;
  for (int i = 0; i < 20000; ++i)
    ASSERT_EQ(saved.note("no-such-folder/P" + std::to_string(i) + ".MGG", "no-such-folder/P" + std::to_string(i) + ".BMP"),
              std::nullopt);
  // The same picture again, named another way, is no second picture.
  EXPECT_EQ(saved.note("no-such-folder/P7.MGG", "no-such-folder/./P7.BMP"), std::nullopt);
  EXPECT_EQ(saved.note("no-such-folder/sub/../P7.MGG", "no-such-folder/P7.DIB"), fs::path("no-such-folder/P7.BMP"));
  EXPECT_EQ(saved.note("no-such-folder/P7.MGG", "no-such-folder/P7.PNG"), fs::path("no-such-folder/P7.DIB"));
  EXPECT_EQ(saved.note("no-such-folder/P19999.MGG", "no-such-folder/P19999.BMP"), std::nullopt);
}

TEST(CompactLists, HostPathsKeepTheirFolderOnceAndReadBackTheSame) {
  const std::vector<fs::path> paths = {"/a/b/x.bmp", "/a/b/c/y.bmp", "/a/bx.bmp", "/a/b/", "/other/z.bmp",
                                       "rel.bmp",    "/a/b/x.bmp",   ""};
  host::HostPaths kept;
  for (const fs::path& path : paths) kept.push_back(path);
  kept.shrink_to_fit();
  ASSERT_EQ(kept.size(), paths.size());
  for (size_t i = 0; i < paths.size(); ++i) EXPECT_EQ(kept[i], paths[i]) << i;
  EXPECT_EQ(kept.find("/a/b/c/y.bmp"), 1u);
  EXPECT_EQ(kept.find("/a/b/x.bmp"), 0u);
  EXPECT_EQ(kept.find("x.bmp"), paths.size());
  EXPECT_EQ(kept.all(), paths);
  // Cleared, the list takes the next path's folder as its own.
  kept.clear();
  kept.push_back("a.bmp");
  kept.push_back("/a/b/x.bmp");
  EXPECT_EQ(kept.all(), (std::vector<fs::path>{"a.bmp", "/a/b/x.bmp"}));
}

TEST(CompactLists, PictureRunsReadBackAsPlanned) {
  const std::vector<host::PictureRun> planned = {
      {"/drive", "A.BMP", "A.BMP", ""},
      {"/drive", "SUB\\B.BMP", "sub/b.bmp", ""},
      {"/other", "C.BMP", "/other/c.bmp", ""},
      {"", "", "missing", "missing: no file matches"},
      {"/drive", "", "", ""},
      {"/drive", "D.BMP", "D.BMP", "a problem all the same"},
      {"/other", "E.BMP", std::string(300, 'e') + ".bmp", std::string(20000, 'p')},  // sizes of two and three bytes
  };
  // Planned from held texts too, each run from its argument's (a held text
  // the run's names are not spelled as is copied all the same).
  std::vector<std::string> texts;
  for (const host::PictureRun& run : planned) texts.push_back(run.argument);
  std::vector<char*> held;
  for (std::string& text : texts) held.push_back(text.data());
  host::PictureRuns plain;
  host::PictureRuns fromHeld{std::span<char* const>(held)};
  for (size_t i = 0; i < planned.size(); ++i) {
    plain.push_back(planned[i]);
    fromHeld.planFrom(i);
    fromHeld.push_back(planned[i]);
  }
  for (const host::PictureRuns* runs : {&plain, &fromHeld}) {
    host::PictureRuns kept = *runs;
    kept.shrink_to_fit();
    ASSERT_EQ(kept.size(), planned.size());
    for (size_t i = 0; i < planned.size(); ++i) {
      host::PictureRun run = kept[i];
      EXPECT_EQ(run.driveC, planned[i].driveC) << i;
      EXPECT_EQ(run.programName, planned[i].programName) << i;
      EXPECT_EQ(run.argument, planned[i].argument) << i;
      EXPECT_EQ(run.problem, planned[i].problem) << i;
    }
  }
}

}  // namespace
