// The MGG files saved in a run, each with the picture saved as it, so that a
// second picture saved as one file is told. A run over 100,000 pictures
// keeps a few dozen bytes a file: the file's place, relative to the folder
// the host started in when it lies in it, and the picture's path as given,
// in blocks of bytes, found by a hash of the file's place.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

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
  std::string placeOf(const std::filesystem::path& path);
  uint32_t keep(const std::string& output, const std::string& picture);
  std::string_view at(uint32_t where) const;

  std::filesystem::path startFolder_;
  // Each file's place, then its picture's, each ended by a NUL; in blocks,
  // so that the whole is never copied as it grows.
  std::vector<std::string> blocks_;
  std::unordered_multimap<uint64_t, uint32_t> byPlace_;  // a hash of the file's place, where it is kept
};

}  // namespace host
