// The near heap and the far heap. Each block is tracked, so that a free of a
// block the heap never gave out is caught, and far memory can be made to run out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>

#include "machine/trace.h"

namespace machine {

class Heap {
 public:
  Heap(const char* name, size_t limit, const Trace& trace)
      : name_(name), limit_(limit), trace_(trace) {}
  ~Heap();
  Heap(const Heap&) = delete;
  Heap& operator=(const Heap&) = delete;

  void* allocate(size_t size);
  void release(void* block);
  void setExhausted(bool exhausted) { exhausted_ = exhausted; }
  // The blocks given out and not yet freed, with their sizes.
  const std::map<void*, size_t>& blocks() const { return blocks_; }

 private:
  const char* name_;
  size_t limit_;
  const Trace& trace_;
  bool exhausted_ = false;
  std::map<void*, size_t> blocks_;
};

}  // namespace machine
