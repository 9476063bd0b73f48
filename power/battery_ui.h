// The start and end of the battery UI: the screen saved, cleared and put
// back, and the power information found at the start handed back at the end.
#pragma once

#include <cstdint>

#include "power/mgbatt.h"

// What the start and the end do with the screen (any other mode acts as
// UiModeKeep).
enum : uint16_t {
  UiModeRestore = 0,  // saved and cleared at the start, restored at the end
  UiModeClear = 1,    // cleared at the start
  UiModeKeep = 2,     // left alone
};

void mbStartMgBattUI(uint16_t mode, uint16_t keepIndicators);
void mbEndMgBattUI();
void mbSaveScreen();
void mbRestoreScreen();
void mbClearScreen();
