/*
 * Takes blocks from malloc and records the size of each one still held, which lets release refuse
 * a foreign pointer and the destructor free what is left.
 */
#include "machine/heaps.h"

#include <cstdlib>
#include <stdexcept>

namespace machine {

Heap::~Heap() {
  for (auto& [block, size] : blocks_) std::free(block);
}

void* Heap::allocate(size_t size) {
  void* block = nullptr;
  // Null comes back for size zero, a size above limit_ or an exhausted heap.
  if (!exhausted_ && size > 0 && size <= limit_) block = std::malloc(size);
  trace_.format("alloc %s %zu %s", name_, size, block ? "ok" : "failed");
  if (block) blocks_[block] = size;
  return block;
}

void Heap::release(void* block) {
  if (!block) return;
  auto found = blocks_.find(block);
  if (found == blocks_.end()) throw std::logic_error("free of a block the heap did not give out");
  trace_.format("free %s %zu", name_, found->second);
  std::free(block);
  blocks_.erase(found);
}

}  // namespace machine
