// Machine detection: the video BIOS probe and the handheld's marker files.
#pragma once

#include <cstdint>

// 0 no video BIOS, 1 not the handheld, 2 and 3 the handheld's DOS environment.
extern uint16_t gMachineKind;

void mbCheckMachine();
