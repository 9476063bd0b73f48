// The program's entry: usage text, options, battery UI start, the pictures,
// battery UI end.
#pragma once

int PexloMain(int argc, char** argv);
