// One run of the program on the emulated handheld, as the host's command
// line asks: the machine built, the program run, the screen written out.
#pragma once

namespace host {

// Returns the exit status: 0 after a run, 2 for a bad host command line.
int RunHost(int argc, char** argv);

}  // namespace host
