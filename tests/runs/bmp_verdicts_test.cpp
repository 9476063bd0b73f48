// Which BMP files the handheld shows, as the three that judge them say: the
// program (it shows, and so saves, the picture), the host's check (it has no
// reason to give) and the decoder (it hands the file over as it is stored).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "bmp/bmp_rule.h"
#include "decoder/showable_bmp.h"
#include "host/watch/picture_check.h"
#include "tests/support/run_pexlo.h"

namespace {

namespace fs = std::filesystem;
using testing_support::RunPexlo;
using testing_support::TempDrive;

bool HostShows(const fs::path& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  bool shows = fd >= 0 && host::RefusalOf(fd, false).empty();
  if (fd >= 0) ::close(fd);
  return shows;
}

TEST(BmpVerdicts, TheProgramTheHostAndTheDecoderAgreeOnEveryFile) {
  TempDrive drive;
  std::vector<std::string> names;
  for (const char* folder : {"tests/bad", "samples"})
    for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(PEXLO_SOURCE_DIR) / folder))
      if (entry.path().extension() == ".BMP") {
        fs::copy_file(entry.path(), drive.path() / entry.path().filename());
        names.push_back(entry.path().filename().string());
      }
  ASSERT_GT(names.size(), 80u);
  RunPexlo(drive, {"-s", "-z", "*.bmp"});
  std::set<BmpVerdict> verdicts;
  for (const std::string& name : names) {
    std::vector<uint8_t> bytes = drive.read(name);
    verdicts.insert(BmpVerdictOf(bytes.data(), bytes.size()));
    bool program = drive.exists(name.substr(0, name.find('.')) + ".MGG");
    EXPECT_EQ(HostShows(drive.path() / name), program) << name;
    EXPECT_EQ(decoder::ShowsAsStored(bytes.data(), bytes.size(), false), program) << name;
  }
  EXPECT_EQ(verdicts.size(), 8u) << "the files hold every verdict";
}

}  // namespace
