// DOS's find first and find next over host folders. The names are collected
// when a search starts, in ascending order with ASCII letters folded, and
// handed out one by one into the 43-byte search record.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "machine/dos_files.h"
#include "machine/found_files.h"
#include "machine/trace.h"

namespace machine {

class DirSearch {
 public:
  static constexpr size_t RecordSize = 43;
  static constexpr size_t NameOffset = 30;
  static constexpr uint16_t NoMoreFiles = 0x12;
  static constexpr uint16_t PathNotFound = 0x03;

  DirSearch(const DosFiles& files, const Trace& trace) : files_(files), trace_(trace) {}

  uint16_t findFirst(const std::string& pattern, uint16_t attr, uint8_t* record);
  uint16_t findNext(uint8_t* record);

  // A pattern's ordinary files, in the order handed out, and the host
  // folder they are in.
  FoundFiles matches(const std::string& pattern, std::filesystem::path& folder, uint16_t& error) const;
  // Every ordinary file of a host folder, in the order a search hands them out.
  FoundFiles filesOf(const std::filesystem::path& hostFolder) const;

 private:
  struct Search {
    std::filesystem::path folder;
    std::string dosFolder;  // the pattern's folder part, as the program wrote it
    FoundFiles found;
    size_t next = 0;
  };
  uint16_t handOut(uint32_t id, uint8_t* record);
  FoundFiles collect(const std::string& pattern, std::filesystem::path& folder, uint16_t& error) const;

  const DosFiles& files_;
  const Trace& trace_;
  std::map<uint32_t, Search> searches_;
  uint32_t lastId_ = 0;
};

}  // namespace machine
