// The command line: option flags, the usage text and the option reading.
#pragma once

#include <cstdint>

extern uint16_t gOptBoost;
extern uint16_t gDebug;
extern uint16_t gOptWaitKey;
extern uint16_t gOptSaveMgg;
extern uint16_t gOptWallpaper;
extern uint16_t gOptNoZuri;

void PrintUsage();
// Reads the options from argument 1 on; returns the picture argument (empty
// when every argument was an option) and sets the battery UI mode.
const char* ReadOptions(int argc, char** argv, uint16_t* uiMode);
