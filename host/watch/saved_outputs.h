// The MGG files saved in a run, each with the picture saved as it, so that a
// second picture saved as one file is told. A run over 100,000 pictures
// keeps a few dozen bytes a file: both paths as the host gave them, in one
// block, found by a hash of the file's place.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <unordered_map>

namespace host {

class SavedOutputs {
 public:
  // Notes that the picture at `picture` was saved as `output`, both paths
  // from the folder the host started in. Gives the earlier picture's path
  // when another picture (not this one named another way) was saved as it
  // earlier in the run; the file then stands for the later one.
  std::optional<std::filesystem::path> note(const std::filesystem::path& output,
                                            const std::filesystem::path& picture);

 private:
  std::filesystem::path place(const std::filesystem::path& path);
  std::filesystem::path at(uint32_t offset) const;
  uint32_t keep(const std::filesystem::path& output, const std::filesystem::path& picture);

  std::filesystem::path startFolder_;
  std::string kept_;  // each file's path, then its picture's, each ended by a NUL
  std::unordered_multimap<uint64_t, uint32_t> byPlace_;  // a hash of the file's place, where it is kept
};

}  // namespace host
