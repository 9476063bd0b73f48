// The bytes of many short names, kept in blocks that never move, so that
// a folder of any size costs its names' bytes and little more: no block is
// copied as more are kept.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace machine {

class NameBytes {
 public:
  struct Bytes {
    uint32_t at = 0;
    uint16_t size = 0;
  };
  // Keeps up to 64 KB of bytes, in one piece.
  Bytes store(std::string_view bytes);
  std::string_view text(Bytes bytes) const {
    return {blocks_[bytes.at / BlockSize].get() + bytes.at % BlockSize, bytes.size};
  }
  // Gives back the bytes kept last (a name made and removed again).
  void giveBack(Bytes bytes);

 private:
  enum : uint32_t { BlockSize = 1 << 16 };
  std::vector<std::unique_ptr<char[]>> blocks_;
  uint32_t used_ = BlockSize;  // of the last block
};

}  // namespace machine
