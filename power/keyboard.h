// Keyboard input: every key the program reads, at the waiting CPU speed
// while it idles and at the working speed once a key is there.
#pragma once

#include <cstdint>

enum : uint16_t { KeyUp = 0x4800, KeyDown = 0x5000, KeyCharEsc = 27, KeyCharSpace = 32 };

int mbKeyReady();
uint16_t mbGetKey();
void mbFlushKeys();
