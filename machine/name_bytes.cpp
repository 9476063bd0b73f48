/*
 * Packs names one after another into the last 64 KB block and hands out positions counted across
 * all blocks, which text() divides back into block and offset.
 */
#include "machine/name_bytes.h"

#include <cstring>

namespace machine {

NameBytes::Bytes NameBytes::store(std::string_view bytes) {
  if (used_ + bytes.size() > BlockSize) {
    blocks_.push_back(std::make_unique<char[]>(BlockSize));
    used_ = 0;
  }
  Bytes kept{static_cast<uint32_t>((blocks_.size() - 1) * BlockSize + used_), static_cast<uint16_t>(bytes.size())};
  std::memcpy(blocks_.back().get() + used_, bytes.data(), bytes.size());
  used_ += static_cast<uint32_t>(bytes.size());
  return kept;
}

void NameBytes::giveBack(Bytes bytes) {
  if (blocks_.empty()) return;
  size_t end = (blocks_.size() - 1) * BlockSize + used_;
  // When the last block is empty, a name filling the block before also ends here; the second test
  // keeps used_ from wrapping.
  if (bytes.at + bytes.size == end && bytes.at >= end - used_) used_ -= bytes.size;
}

}  // namespace machine
