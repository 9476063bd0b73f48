// The CPU speed policy: a working speed while pictures are converted and a
// waiting speed while the program idles for a key.
#pragma once

#include <cstdint>

extern uint16_t gWorkSpeed;
extern uint16_t gWaitSpeed;
// Non-zero once the pair is computed. A battery UI start that stopped early
// never computes it, and the run then sets no CPU speed at all.
extern uint16_t gSpeedPairSet;

void mbUpdateSpeedTable();
// Selector 0 picks the working speed, any other the waiting speed; 1 when
// set, 0 when not (a failed read or change, or no pair yet).
int mbSetCpuSpeed(uint16_t selector);
