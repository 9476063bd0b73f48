// The CPU speed policy: a working speed while pictures are converted and a
// waiting speed while the program idles for a key.
#pragma once

#include <cstdint>

extern uint16_t gWorkSpeed;
extern uint16_t gWaitSpeed;

void mbUpdateSpeedTable();
// Selector 0 picks the working speed, any other the waiting speed; 1 when set.
int mbSetCpuSpeed(uint16_t selector);
