// The CPU speed policy: a working speed while pictures are converted and a
// waiting speed while the program idles for a key.
#pragma once

#include <cstdint>

void mbUpdateSpeedTable();
// Selector 0 picks the working speed, any other the waiting speed; 1 when
// set, 0 when not (a failed read or change, or no pair yet).
int mbSetCpuSpeed(uint16_t selector);
