/*
 * Serves the controller's registers, of which writes change only 00h, and converts between that
 * register's value and speed codes, tracing each write to it.
 */
#include "machine/power_controller.h"

namespace machine {

namespace {
constexpr uint8_t PowerBit = 0x10;
}

uint8_t PowerController::readRegister(uint8_t reg) const {
  switch (reg) {
    case 0x00:
      return speed_;
    case 0x0C:
      return 0x05 | PowerBit;
    case 0x0D:
      return 0x40 | (onExternalPower() ? PowerBit : 0);
    default:
      return 0xFF;
  }
}

void PowerController::writeRegister(uint8_t reg, uint8_t value) {
  if (reg != 0x00) return;
  speed_ = value;
  trace_.format("cpu speed=%u", speedCode());
}

uint16_t PowerController::speedCode() const { return speed_ >= 8 ? speed_ - 8 : 0; }

void PowerController::setSpeedCode(uint16_t code) {
  // Code 3 is stored as 0Bh and code 0 as 7, which speedCode() reads back as 0 while the kept high
  // nibble is zero.
  uint16_t n = code == 0 ? 7 : static_cast<uint16_t>(code + 8);
  writeRegister(0x00, static_cast<uint8_t>((speed_ & 0xF0) | (n & 0x0F)));
}

}  // namespace machine
