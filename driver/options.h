// The command line: the usage text and the option reading, which sets the
// option flags.
#pragma once

#include <cstdint>

void PrintUsage();
// Reads the options from argument 1 on; returns the picture argument (empty
// when every argument was an option) and sets the battery UI mode.
const char* ReadOptions(int argc, char** argv, uint16_t* uiMode);
