// The folders' names a host hands its workers: written in pieces to the
// runs' memory file, read back in place, whole or not at all.
#include <gtest/gtest.h>

#include <dirent.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "host/memory_file.h"
#include "host/run_records.h"

namespace {

using Names = std::vector<std::pair<std::string, unsigned char>>;
using Folders = std::vector<std::pair<std::string, Names>>;

std::string RecordsOf(const Folders& folders) {
  std::string bytes;
  for (const auto& [folder, names] : folders)
    host::AppendFolderRecord(folder, [&](const auto& take) {
      for (const auto& [name, type] : names) take({name, type});
    }, bytes);
  return bytes;
}

// What the records hand over, and whether they were whole.
std::pair<bool, Folders> Read(std::string_view bytes) {
  Folders read;
  bool whole = host::ReadFolderRecords(bytes, [&](const std::filesystem::path& folder, const auto& names) {
    read.push_back({folder.native(), {}});
    names([&](const machine::FolderNames::HostName& name) { read.back().second.push_back({std::string(name.name), name.type}); });
  });
  return {whole, read};
}

const Folders Sample = {
    {"/drive/c", {{"A.BMP", DT_REG}, {"photo one.bmp", DT_REG}, {"SUB", DT_DIR}, {"line\nbreak \xE8\xA1\xA8", DT_UNKNOWN}}},
    {"/drive/empty", {}},
    {"/drive/c/SUB", {{"B.MGG", DT_REG}}},
};

TEST(RunRecords, FolderNamesComeBackAsWrittenReadInPlaceFromTheRunsFile) {
  std::string why;
  std::optional<host::MemoryFile> file = host::MemoryFile::Make("pexlo-test", why);
  ASSERT_TRUE(file) << why;
  // Records that begin within a page, after others, as the runs' file holds them.
  std::string before(5000, 'x'), records = RecordsOf(Sample);
  ASSERT_TRUE(file->append(before));
  ASSERT_TRUE(file->append(records));
  ASSERT_TRUE(file->append("after"));
  std::optional<host::MappedBytes> mapped = host::MappedBytes::Map(file->fd(), before.size(), records.size());
  ASSERT_TRUE(mapped);
  EXPECT_EQ(mapped->bytes(), records);
  EXPECT_EQ(Read(mapped->bytes()), std::make_pair(true, Sample));
  // Bytes past the file's end are not there to map.
  EXPECT_FALSE(host::MappedBytes::Map(file->fd(), before.size(), records.size() + 6));
  std::optional<host::MappedBytes> none = host::MappedBytes::Map(file->fd(), 0, 0);
  ASSERT_TRUE(none);
  EXPECT_EQ(Read(none->bytes()), std::make_pair(true, Folders{}));
}

// Records cut anywhere hand over only whole folders, and tell they were cut
// unless the cut falls between two folders.
TEST(RunRecords, RecordsCutShortHandOverOnlyWholeFolders) {
  std::string records = RecordsOf(Sample);
  std::vector<size_t> ends;
  for (size_t count = 1; count <= Sample.size(); ++count)
    ends.push_back(RecordsOf(Folders(Sample.begin(), Sample.begin() + static_cast<std::ptrdiff_t>(count))).size());
  for (size_t cut = 0; cut < records.size(); ++cut) {
    auto [whole, read] = Read(std::string_view(records).substr(0, cut));
    size_t wholeFolders = 0;
    while (wholeFolders < ends.size() && ends[wholeFolders] <= cut) ++wholeFolders;
    EXPECT_EQ(whole, cut == 0 || (wholeFolders > 0 && ends[wholeFolders - 1] == cut)) << cut;
    EXPECT_EQ(read, Folders(Sample.begin(), Sample.begin() + static_cast<std::ptrdiff_t>(wholeFolders))) << cut;
  }
}

}  // namespace
