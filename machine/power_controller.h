// The handheld's power controller: an index register at port 28h and a data
// register at port 2Ah. Register 00h holds the CPU speed; bit 4 of registers
// 0Ch and 0Dh are equal while the machine runs on external power.
#pragma once

#include <cstdint>
#include <functional>

#include "machine/trace.h"

namespace machine {

class PowerController {
 public:
  static constexpr uint16_t IndexPort = 0x28;
  static constexpr uint16_t DataPort = 0x2A;

  PowerController(const Trace& trace, std::function<bool()> externalPower)
      : trace_(trace), externalPower_(std::move(externalPower)) {}

  uint8_t readIndex() const { return index_; }
  void writeIndex(uint8_t value) { index_ = value; }
  uint8_t readData() const { return readRegister(index_); }
  void writeData(uint8_t value) { writeRegister(index_, value); }

  uint8_t readRegister(uint8_t reg) const;
  void writeRegister(uint8_t reg, uint8_t value);

  // The speed code that register 00h now holds.
  uint16_t speedCode() const;
  // Sets register 00h for a speed code, as the battery service does.
  void setSpeedCode(uint16_t code);
  bool onExternalPower() const { return externalPower_(); }

 private:
  const Trace& trace_;
  std::function<bool()> externalPower_;
  uint8_t index_ = 0x3F;
  uint8_t speed_ = 0x0B;  // speed code 3
};

}  // namespace machine
