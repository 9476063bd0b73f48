// One run of the program on the emulated handheld, as the host's command
// line asks: the machine built, the program run, the screen written out.
#pragma once

#include <string>
#include <vector>

#include "frontends/frontend_entry.h"
#include "host/watch/picture_opens.h"

namespace machine {
class Machine;
}

namespace host {

// Runs the program once on a machine that the door then serves; args begins
// with argument 0.
void RunProgram(machine::Machine& handheld, std::vector<std::string> args);

// What an embedder of the host gives in place of its modules: the page has
// the browser decode pictures and shows every run on its canvas; the tests
// show runs to a headless front-end.
struct Embedding {
  PictureMaker maker;  // makes the pictures the program opens, in place of the decoder module
  PexloOpenFrontendFunction openFrontend = nullptr;  // opens the front-end of every run shown
};

// Returns the exit status: 0 after a run, 2 for a bad host command line.
int RunHost(int argc, char** argv, Embedding embedding = {});

}  // namespace host
