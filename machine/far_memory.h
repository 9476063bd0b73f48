// The parts of the machine's real-mode address space that the program and
// the resident service share: segments mapped onto blocks of host memory,
// and the stack on which far calls pass their arguments.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>

namespace machine {

struct FarAddress {
  uint16_t seg = 0;
  uint16_t off = 0;
};

class FarMemory {
 public:
  // Maps a segment onto `size` bytes at `base`; a segment spans at most 64 KB.
  void map(uint16_t seg, uint8_t* base, size_t size);
  void unmap(uint16_t seg);
  // The host bytes at a far address, or null when any of the n bytes is unmapped.
  uint8_t* resolve(FarAddress at, size_t n) const;

 private:
  struct Block {
    uint8_t* base;
    size_t size;
  };
  std::map<uint16_t, Block> blocks_;
};

// A word stack in its own segment, growing down from the top.
class Stack {
 public:
  static constexpr uint16_t Segment = 0x9F00;

  void push(uint16_t word);
  uint16_t pop();
  // The word at SP + offset.
  uint16_t peek(uint16_t offset) const;

 private:
  std::array<uint8_t, 512> bytes_{};
  uint16_t sp_ = 512;
};

uint16_t LoadWord(const uint8_t* at);
void StoreWord(uint8_t* at, uint16_t word);

}  // namespace machine
