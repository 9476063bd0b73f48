// A search for a name without wildcards finds its file by that name: over
// random folders it gives what trying the pattern on every name gives.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <random>
#include <set>

#include "machine/dos_names.h"
#include "machine/machine.h"
#include "machine/wildcard.h"
#include "tests/support/temp_drive.h"

namespace {

using machine::FolderFile;
using testing_support::TempDrive;

// Case twins, long names, real names with "~", bytes that are no UTF-8,
// UTF-8 names, names without an extension.
const char* const Bases[] = {"pic", "PIC", "Pic", "a", "A", "holiday photo", "Holiday Photo", "HOLIDA~1",
                             "caf\xE9", "\xE5\xA4\x8F", "abcdefgh", "ABCDEFGHI", "x.y", "n~2"};
const char* const Exts[] = {".bmp", ".BMP", ".Bmp", ".mgg", ".MGG", ".jpeg", ".JPE", "", ".$$$"};

// Sorts by DOS name, then host name, so the comparison ignores the order in which each route hands
// out its files. Duplicates stay, so a file given twice by one route alone still fails.
std::vector<std::pair<std::string, std::string>> Sorted(std::vector<FolderFile> files) {
  std::vector<std::pair<std::string, std::string>> sorted;
  for (FolderFile& file : files) sorted.emplace_back(std::move(file.dosName), std::move(file.hostName));
  std::sort(sorted.begin(), sorted.end());
  return sorted;
}

// Draws once for each byte, capital or not, because the draw stands first in the condition; only
// ASCII capitals change.
std::string RandomCase(std::string name, std::mt19937& random) {
  for (char& c : name)
    if (random() % 2 && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return name;
}

// Patterns near each DOS name of the folder: in other letter case, with
// fields too long or padded, cut short, and names the folder lacks.
std::vector<std::string> PatternsFor(const std::vector<machine::DosEntry>& entries, std::mt19937& random) {
  std::vector<std::string> patterns = {"", ".", "NONE.BMP", "a.b.c", " .BMP", "PIC", "PIC.", "PICTURES.BMPX"};
  for (const machine::DosEntry& entry : entries) {
    std::string name = entry.dosName, base = name.substr(0, name.find('.'));
    // The extension keeps its dot, so base + ext spells the name again: "A.BMP" splits into "A"
    // and ".BMP", and a name without a dot gets an empty ext.
    std::string ext = name.find('.') == std::string::npos ? "" : name.substr(name.find('.'));
    patterns.push_back(name);
    patterns.push_back(RandomCase(name, random));
    patterns.push_back(base + "XYZ" + ext);
    patterns.push_back(base + " " + ext);
    patterns.push_back(base + ext + "Q");
    // A base of one character leaves nothing before the dot: "A.BMP" becomes ".BMP".
    patterns.push_back(base.substr(0, base.size() - 1) + ext);
    patterns.push_back(entry.hostPath.filename().string());
  }
  return patterns;
}

TEST(DirSearch, ANameWithoutWildcardsFindsWhatTheWholeSearchFinds) {
  // The fixed seed repeats the same folders on each run of one build, so the folder number in a
  // failure message can be found again.
  std::mt19937 random(23);
  for (int folder = 0; folder < 40; ++folder) {
    TempDrive drive;
    std::set<std::string> made;
    for (int i = 0; i < 12; ++i) {
      std::string name = std::string(Bases[random() % std::size(Bases)]) + Exts[random() % std::size(Exts)];
      // A name drawn twice is made once, so a folder can hold fewer than twelve. The set compares
      // exact bytes, which lets case twins through.
      if (!made.insert(name).second) continue;
      // Folders and FIFOs take names from the same pool as the files, so a pattern can fit the
      // name of something that is not an ordinary file.
      if (random() % 8 == 0) {
        std::filesystem::create_directory(drive.path() / name);
      } else if (random() % 12 == 0) {
        mkfifo((drive.path() / name).c_str(), 0600);
      } else {
        drive.write(name, {1});
      }
    }
    machine::MachineConfig config;
    config.driveC = drive.path();
    // Even folders are read with UTF-8 host names, odd ones without.
    config.utf8HostNames = folder % 2 == 0;
    machine::Machine handheld(config);
    std::vector<machine::DosEntry> entries = handheld.files().list(drive.path());
    for (const std::string& pattern : PatternsFor(entries, random)) {
      if (pattern.find_first_of("*?") != std::string::npos) continue;
      std::filesystem::path found;
      uint16_t error = 0;
      std::vector<FolderFile> direct;
      for (machine::FoundFile file : handheld.search().matches(pattern, found, error))
        direct.push_back({std::string(file.dosName), std::string(file.hostName)});
      machine::DosPattern wanted(pattern);
      std::vector<FolderFile> whole =
          handheld.files().regularFiles(drive.path(), [&](std::string_view dos) { return wanted.matches(dos); });
      EXPECT_EQ(Sorted(direct), Sorted(whole)) << "folder " << folder << ", pattern \"" << pattern << "\"";
      // An empty result must come with NoMoreFiles and a match with 0, the value error starts at.
      EXPECT_EQ(error, whole.empty() ? machine::DirSearch::NoMoreFiles : 0) << pattern;
    }
  }
}

}  // namespace
