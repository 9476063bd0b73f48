// Zuri scrolling: the arrow keys move a 240-row view over the tall picture
// buffer, five rows a step, until Esc or the space bar.
#pragma once

#include <cstdint>

enum { ZuriStep = 5 };

// Returns the key that ended scrolling.
uint16_t ZuriScroll();
void ShowPictureAt(int32_t offset);
