// The MGG files saved in a run, each with the picture saved as it, so that a
// second picture saved as one file is told. A run over 100,000 pictures
// keeps a few dozen bytes a file: the file's place, relative to the folder
// the host started in when it lies in it, and the picture's path as given,
// in blocks of bytes, found through an open-addressing table of where each
// file's record begins.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace host {

// Records of two texts without NULs, in blocks of 64 KB that are never
// copied as more are kept; each is known by a 32-bit number. The first is
// kept NUL-ended; the second as how many bytes it begins with of the first
// (a picture and its MGG file share their folder and base; "./" before a
// picture's path is told apart), then the rest.
class SavedRecords {
 public:
  uint32_t keep(std::string_view first, std::string_view second);
  std::string_view first(uint32_t record) const { return begin(record); }
  std::string second(uint32_t record) const;

 private:
  enum : uint32_t { BlockBits = 16, BlockBytes = 1u << BlockBits };
  // The byte after the first text: how many bytes the second shares, and
  // DotSlash when "./" goes before them.
  enum : unsigned char { MostShared = 0x7F, DotSlash = 0x80 };
  const char* begin(uint32_t record) const {
    return blocks_[record >> BlockBits].data() + (record & (BlockBytes - 1));
  }
  std::vector<std::string> blocks_;  // a record longer than a block has one of its own
};

class SavedOutputs {
 public:
  // Notes that the picture at `picture` was saved as `output`, both paths
  // from the folder the host started in. Gives the earlier picture's path
  // when another picture (not this one named another way) was saved as it
  // earlier in the run; the file then stands for the later one.
  std::optional<std::filesystem::path> note(const std::filesystem::path& output,
                                            const std::filesystem::path& picture);

 private:
  enum : uint32_t { Empty = UINT32_MAX };
  std::string placeOf(const std::filesystem::path& path);
  // The slot that holds the file's record, or the empty one that ends its probe.
  size_t slotOf(std::string_view file) const;
  void grow();

  std::filesystem::path startFolder_;
  SavedRecords records_;          // each file's place, then its picture's
  std::vector<uint32_t> slots_;   // a record, or Empty; a power of two long, at most 7/8 full
  size_t files_ = 0;
};

}  // namespace host
