// One run of the program on the emulated handheld, as the host's command
// line asks: the machine built, the program run, the screen written out.
#pragma once

#include <string>
#include <vector>

#include "host/watch/picture_opens.h"

namespace machine {
class Machine;
}

namespace host {

// Runs the program once on a machine that the door then serves; args begins
// with argument 0.
void RunProgram(machine::Machine& handheld, std::vector<std::string> args);

// Returns the exit status: 0 after a run, 2 for a bad host command line.
// maker, when given, makes the pictures the program opens in place of the
// decoder module (the page has the browser decode them).
int RunHost(int argc, char** argv, PictureMaker maker = {});

}  // namespace host
