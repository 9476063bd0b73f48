/*
 * Peeks at the BIOS keyboard until a key is queued, then fetches it with a second call.
 */
#include "power/keyboard.h"

#include "platform/platform.h"
#include "power/speed_policy.h"

int mbKeyReady() {
  DosRegs regs = DosProgramRegs();
  regs.ax = 0x0100;
  Int86(0x16, regs);
  return regs.zeroFlag ? 0 : 1;
}

uint16_t mbGetKey() {
  mbSetCpuSpeed(1);
  while (mbKeyReady() == 0) {
    DosRegs idle = DosProgramRegs();
    Int86(0x28, idle);
  }
  mbSetCpuSpeed(0);
  DosRegs regs = DosProgramRegs();
  regs.ax = 0x0000;
  Int86(0x16, regs);
  uint8_t scan = static_cast<uint8_t>(regs.ax >> 8);
  uint8_t ch = static_cast<uint8_t>(regs.ax);
  // Extended keys may carry E0h as their character: 48E0h becomes 4800h and so matches KeyUp.
  if (ch == 0xE0 && scan != 0) ch = 0;
  return static_cast<uint16_t>(scan << 8 | ch);
}

void mbFlushKeys() {
  while (mbKeyReady() == 1) mbGetKey();
}
