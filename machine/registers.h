// The registers of a software interrupt.
#pragma once

#include <cstdint>

namespace machine {

struct Registers {
  uint16_t ax = 0, bx = 0, cx = 0, dx = 0, es = 0, ds = 0;
  bool zeroFlag = false;

  uint8_t ah() const { return static_cast<uint8_t>(ax >> 8); }
  void setAh(uint8_t value) { ax = static_cast<uint16_t>((ax & 0x00FF) | value << 8); }
};

}  // namespace machine
