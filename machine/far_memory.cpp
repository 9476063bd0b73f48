/*
 * Turns segment and offset pairs into host pointers and keeps a bounded word stack. Mapped blocks
 * are borrowed, not copied, so they must outlive their mapping. Words are stored low byte first on
 * any host.
 */
#include "machine/far_memory.h"

#include <stdexcept>

namespace machine {

void FarMemory::map(uint16_t seg, uint8_t* base, size_t size) {
  blocks_[seg] = Block{base, size > 0x10000 ? 0x10000 : size};
}

void FarMemory::unmap(uint16_t seg) { blocks_.erase(seg); }

uint8_t* FarMemory::resolve(FarAddress at, size_t n) const {
  auto found = blocks_.find(at.seg);
  if (found == blocks_.end()) return nullptr;
  const Block& block = found->second;
  // Subtracting after the first test cannot wrap: with size 16, offset 14 takes n up to 2.
  if (at.off > block.size || n > block.size - at.off) return nullptr;
  return block.base + at.off;
}

void Stack::push(uint16_t word) {
  if (sp_ < 2) throw std::runtime_error("emulated stack overflow");
  sp_ = static_cast<uint16_t>(sp_ - 2);
  StoreWord(&bytes_[sp_], word);
}

uint16_t Stack::pop() {
  // SP is 512 when empty and 510 with one word, the highest readable.
  if (sp_ > bytes_.size() - 2) throw std::runtime_error("emulated stack underflow");
  uint16_t word = LoadWord(&bytes_[sp_]);
  sp_ = static_cast<uint16_t>(sp_ + 2);
  return word;
}

uint16_t Stack::peek(uint16_t offset) const {
  size_t at = size_t{sp_} + offset;
  if (at > bytes_.size() - 2) throw std::runtime_error("emulated stack read out of range");
  return LoadWord(&bytes_[at]);
}

uint16_t LoadWord(const uint8_t* at) { return static_cast<uint16_t>(at[0] | at[1] << 8); }

void StoreWord(uint8_t* at, uint16_t word) {
  at[0] = static_cast<uint8_t>(word);
  at[1] = static_cast<uint8_t>(word >> 8);
}

}  // namespace machine
