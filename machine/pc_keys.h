// Keys as a PC keyboard's BIOS delivers them: the scan code in the high
// byte, the character in the low byte; the grey arrows with character E0h.
#pragma once

#include <cstdint>
#include <optional>

namespace machine {

enum : uint16_t {
  PcKeyUp = 0x48E0,
  PcKeyDown = 0x50E0,
  PcKeyLeft = 0x4BE0,
  PcKeyRight = 0x4DE0,
  PcKeyEsc = 0x011B,
  PcKeySpace = 0x3920,
  PcKeyEnter = 0x1C0D,
  PcKeyTab = 0x0F09,
  PcKeyBackspace = 0x0E08,
};

// A letter (either case, its scan code the same) or a digit; nullopt otherwise.
constexpr std::optional<uint16_t> PcCharacterKey(char c) {
  constexpr uint8_t letterScan[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                      0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                      0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
  constexpr uint8_t digitScan[10] = {0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A};
  auto ch = static_cast<uint8_t>(c);
  if (c >= 'a' && c <= 'z') return static_cast<uint16_t>(letterScan[c - 'a'] << 8 | ch);
  if (c >= 'A' && c <= 'Z') return static_cast<uint16_t>(letterScan[c - 'A'] << 8 | ch);
  if (c >= '0' && c <= '9') return static_cast<uint16_t>(digitScan[c - '0'] << 8 | ch);
  return std::nullopt;
}

}  // namespace machine
