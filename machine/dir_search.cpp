/*
 * Serves wildcard searches from lists collected in full when a search begins. findFirst stores the
 * list under a new id and writes a signature and that id into the caller's record; findNext reads
 * them back, so those first six bytes must return unchanged. Both finish in handOut, which fills
 * in one file and drops the search when its list runs out. A file created after the start is
 * therefore not seen, while one deleted since is still handed out.
 */
#include "machine/dir_search.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "machine/codepage.h"
#include "machine/dos_names.h"
#include "machine/far_memory.h"
#include "machine/wildcard.h"

namespace machine {

namespace {

constexpr size_t MaxOpenSearches = 16;
constexpr uint8_t Signature[2] = {'P', 'X'};

// Where the name part of a pattern begins: after its last "\", "/" or drive colon.
size_t NameStart(const std::string& pattern) {
  size_t start = 0;
  for (size_t i = 0; i < pattern.size(); ++i) {
    auto c = static_cast<unsigned char>(pattern[i]);
    // The second byte of a double-byte character can be 0x5C, the code of "\", so it is skipped
    // with its lead byte and never taken for a separator.
    if (IsLeadByte(c)) {
      ++i;
    } else if (c == '\\' || c == '/' || (c == ':' && i == 1)) {
      // For "C:\PICS\*.BMP" the last separator is at 7, so the name starts at 8; with no separator
      // it starts at 0.
      start = i + 1;
    }
  }
  return start;
}

// The facts of the file as it stands when handed out; one that is gone has size 0.
void PutFileFacts(uint8_t* record, const std::filesystem::path& hostPath) {
  std::error_code ec;
  auto size = std::filesystem::file_size(hostPath, ec);
  // The record has 32 bits for the size, so a larger file is also reported as 0.
  uint32_t bytes = ec || size > 0xFFFFFFFFu ? 0 : static_cast<uint32_t>(size);
  record[21] = 0x20;  // archive
  StoreWord(record + 22, 0);
  StoreWord(record + 24, 0x21);  // 1 January 1980
  StoreWord(record + 26, static_cast<uint16_t>(bytes));
  StoreWord(record + 28, static_cast<uint16_t>(bytes >> 16));
}


}  // namespace

FoundFiles DirSearch::collect(const std::string& pattern, std::filesystem::path& folder, uint16_t& error) const {
  size_t start = NameStart(pattern);
  std::optional<std::filesystem::path> found = files_.folder(pattern.substr(0, start));
  if (!found) {
    error = PathNotFound;
    return {};
  }
  folder = *found;
  DosPattern wanted(std::string_view(pattern).substr(start));
  FoundFiles files;
  // A name without wildcards is looked up by itself, not tried on every name of the folder.
  if (std::optional<std::string> only = wanted.onlyName()) {
    if (std::optional<FolderFile> file = files_.regularFile(folder, *only)) files.add(file->dosName, file->hostName);
  } else {
    files_.eachRegularFile(
        folder, [&](std::string_view dosName) { return wanted.matches(dosName); },
        [&](std::string_view dosName, std::string_view hostName) { files.add(dosName, hostName); });
    files.sort();
  }
  error = files.empty() ? NoMoreFiles : 0;
  return files;
}

FoundFiles DirSearch::matches(const std::string& pattern, std::filesystem::path& folder, uint16_t& error) const {
  return collect(pattern, folder, error);
}

FoundFiles DirSearch::filesOf(const std::filesystem::path& hostFolder) const {
  FoundFiles found;
  files_.eachRegularFile(
      hostFolder, [](std::string_view) { return true; },
      [&](std::string_view dosName, std::string_view hostName) { found.add(dosName, hostName); });
  found.sort();
  return found;
}

uint16_t DirSearch::findFirst(const std::string& pattern, uint16_t attr, uint8_t* record) {
  FolderNames::Pass pass = files_.pass();
  uint16_t error = 0;
  std::filesystem::path folder;
  FoundFiles found = collect(pattern, folder, error);
  trace_.format("find first %s attr=%u found=%zu", pattern.c_str(), attr, found.size());
  // Cleared before the error check: a failed search leaves no signature, so findNext on that
  // record answers NoMoreFiles.
  std::memset(record, 0, RecordSize);
  if (error) return error;
  // Ids ascend, so the first entry is the search begun earliest, even if still in use; its next
  // findNext gets NoMoreFiles.
  if (searches_.size() >= MaxOpenSearches) searches_.erase(searches_.begin());
  uint32_t id = ++lastId_;
  // The folder part is kept as written so that handOut can rebuild the name the program will open:
  // "pics\" and "A.BMP" give "pics\A.BMP".
  searches_[id] = Search{std::move(folder), pattern.substr(0, NameStart(pattern)), std::move(found), 0};
  std::memcpy(record, Signature, 2);
  std::memcpy(record + 2, &id, sizeof id);
  return handOut(id, record);
}

uint16_t DirSearch::findNext(uint8_t* record) {
  uint32_t id = 0;
  if (std::memcmp(record, Signature, 2) != 0) return NoMoreFiles;
  std::memcpy(&id, record + 2, sizeof id);
  return handOut(id, record);
}

uint16_t DirSearch::handOut(uint32_t id, uint8_t* record) {
  auto it = searches_.find(id);
  if (it == searches_.end()) return NoMoreFiles;
  Search& search = it->second;
  if (search.next >= search.found.size()) {
    searches_.erase(it);
    return NoMoreFiles;
  }
  // The file as collected when the search began: its facts as it stands now.
  size_t file = search.next++;
  std::string_view name = search.found.dosName(file);
  std::filesystem::path hostPath = search.folder / search.found.hostName(file);
  PutFileFacts(record, hostPath);
  files_.handedOut(search.dosFolder + std::string(name), std::move(hostPath));
  // Wipes the previous, perhaps longer name; at most 12 of the 13 bytes are then filled, which
  // leaves a terminating zero.
  std::memset(record + NameOffset, 0, RecordSize - NameOffset);
  std::memcpy(record + NameOffset, name.data(), std::min<size_t>(name.size(), 12));
  return 0;
}

}  // namespace machine
