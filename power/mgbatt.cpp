/*
 * Reads and sets power state by one of two routes, chosen at each call by gMgBattPresent: a far
 * call into the resident service, or the power controller's index and data ports. mbFindMgBatt
 * must have stored the service's entry address before the first route is taken. Callers clear the
 * flag when a service call fails, which moves later calls to the ports.
 */
#include "power/mgbatt.h"

#include <bit>

#include "driver/program_state.h"

static_assert(std::endian::native == std::endian::little, "the record's words are little-endian as this machine's");

namespace {

enum { EntryGetInfo = 0, EntrySetIndicator = 1, EntrySetCpuSpeed = 2 };
enum : uint16_t { IndexPort = 0x28, DataPort = 0x2A };
enum : uint8_t { RegSpeed = 0x00, RegPowerA = 0x0C, RegPowerB = 0x0D, PowerBit = 0x10 };

// A far call through entry n of the service's table; the result is AL.
uint16_t CallMgBatt(int entry, MgBattInfo* info) {
  uint8_t table[12];
  DosReadFar(gProgram.gMgBattEntry, table, sizeof table);
  const uint8_t* slot = table + 4 * entry;
  // Each slot is a far pointer, offset word first; entry 2 takes bytes 8-11, with its segment in
  // bytes 10-11.
  FarPtr fn{static_cast<uint16_t>(slot[2] | slot[3] << 8), static_cast<uint16_t>(slot[0] | slot[1] << 8)};
  return DosFarCall(fn, info, sizeof *info) & 0x00FF;
}

// Folds codes 7 and 9-13 into 0-4, with 12 and 13 both giving 4; other codes pass unchanged.
uint16_t NormalisedSpeed(uint16_t code) {
  switch (code) {
    case 7: return 0;
    case 9: return 1;
    case 10: return 2;
    case 11: return 3;
    case 12:
    case 13: return 4;
    default: return code;
  }
}

}  // namespace

uint16_t mbFindMgBatt() {
  DosRegs regs = DosProgramRegs();
  regs.ax = 0x4D42;
  regs.bx = 0;
  Int86(0x2F, regs);
  gProgram.gMgBattEntry = FarPtr{regs.es, regs.dx};
  // The service counts as found only if AX, BX and a non-null entry address all agree; its version
  // is then in CX.
  if (regs.ax == 0 && regs.bx == 0x4D42 && (regs.es != 0 || regs.dx != 0)) return regs.cx;
  return 0;
}

uint16_t mblGetInfo(MgBattInfo* info) {
  if (gProgram.gMgBattPresent) return CallMgBatt(EntryGetInfo, info);
  info->cpuSpeed = mbPortGetCpuSpeed();
  info->speedSetting = 0;
  info->indicator2Shown = 0;
  info->indicator1Shown = 0;
  info->externalPower = mbPortGetPower();
  return 0;
}

uint16_t mblSetIndicator(MgBattInfo* info) {
  if (gProgram.gMgBattPresent) return CallMgBatt(EntrySetIndicator, info);
  return 0;
}

uint16_t mblServiceSetIndicator(MgBattInfo* info) { return CallMgBatt(EntrySetIndicator, info); }

uint16_t mblSetCpuSpeed(MgBattInfo* info) {
  // Written back into the caller's record, so the caller sees the normalised code too.
  info->cpuSpeed = NormalisedSpeed(info->cpuSpeed);
  if (gProgram.gMgBattPresent) return CallMgBatt(EntrySetCpuSpeed, info);
  mbPortSetCpuSpeed(info->cpuSpeed);
  return 0;
}

// Each port operation leaves the index register as it found it.
uint16_t mbPortGetCpuSpeed() {
  uint8_t saved = DosInPort(IndexPort);
  DosOutPort(IndexPort, RegSpeed);
  uint8_t b = DosInPort(DataPort);
  DosOutPort(IndexPort, saved);
  // The reverse of mbPortSetCpuSpeed's mapping: 9 gives 1, while 7 and 8 both give 0.
  return b >= 8 ? static_cast<uint16_t>(b - 8) : 0;
}

void mbPortSetCpuSpeed(uint16_t code) {
  // Code 0 is stored as 7 and the others as code + 8, so 2 becomes 10.
  uint16_t n = code == 0 ? 7 : static_cast<uint16_t>(code + 8);
  uint8_t saved = DosInPort(IndexPort);
  DosOutPort(IndexPort, RegSpeed);
  uint8_t b = DosInPort(DataPort);
  DosOutPort(IndexPort, RegSpeed);
  // Only the low four bits change: A7h with n = 10 becomes AAh.
  DosOutPort(DataPort, static_cast<uint8_t>((b & 0xF0) | (n & 0x0F)));
  DosOutPort(IndexPort, saved);
}

uint16_t mbPortGetPower() {
  uint8_t saved = DosInPort(IndexPort);
  DosOutPort(IndexPort, RegPowerA);
  uint8_t a = DosInPort(DataPort) & PowerBit;
  DosOutPort(IndexPort, RegPowerB);
  uint8_t b = DosInPort(DataPort) & PowerBit;
  DosOutPort(IndexPort, saved);
  // External power is reported when the two bits are equal, whether both set or both clear.
  return a == b ? 1 : 0;
}
