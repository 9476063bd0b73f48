// Machine detection: the video BIOS probe and the handheld's marker files.
#pragma once

#include <cstdint>

// The machine kinds the detection tells apart; 2 and 3 are the handheld's DOS
// environment.
enum : uint16_t {
  MachineNoVideoBios = 0,    // the video BIOS probe answered nothing
  MachineOther = 1,          // neither marker file opens
  MachineMobileGear = 2,     // c:\system\unikbrom.rev opens
  MachineMobileGearRom = 3,  // only c:\unikbrom.rev opens
};

// True on either kind of the handheld.
inline bool IsHandheld(uint16_t kind) { return kind == MachineMobileGear || kind == MachineMobileGearRom; }

void mbCheckMachine();
