/*
 * Classifies the machine by elimination into gProgram.gMachineKind; the first test that succeeds
 * decides.
 */
#include "power/machine_check.h"

#include <cstdio>

#include "driver/program_state.h"
#include "platform/handheld.h"
#include "platform/platform.h"

namespace {

bool MarkerOpens(const char* name) {
  FILE* file = DosOpen(name, "r");
  if (!file) return false;
  std::fclose(file);
  return true;
}

}  // namespace

void mbCheckMachine() {
  DosRegs regs = DosProgramRegs();
  regs.ax = 0x0F00;
  Int86(0x10, regs);
  // A video BIOS answers function 0Fh with the column count in AH, so an unchanged 0Fh means no
  // answer.
  if ((regs.ax >> 8) == 0x0F) {
    gProgram.gMachineKind = MachineNoVideoBios;
  } else if (MarkerOpens(SystemMarkerName)) {
    gProgram.gMachineKind = MachineMobileGear;
  } else if (MarkerOpens(RomMarkerName)) {
    gProgram.gMachineKind = MachineMobileGearRom;
  } else {
    gProgram.gMachineKind = MachineOther;
  }
}
