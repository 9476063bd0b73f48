// What a terminal answers, and the drawing chosen from what it can do.
#include "frontends/terminal_caps.h"

#include <gtest/gtest.h>

#include "frontends/display_probe.h"

namespace {

using frontends::TerminalAbilities;
using frontends::TerminalMode;

// The answers count as complete once the device attributes, ending in c, are all there; a kitty or
// graphics answer before them is taken in but does not complete them. Sixel is the attribute 4 as
// a whole number, so neither 44 nor the leading 64 counts. Kitty needs OK in its answer:
// ENOTSUPPORTED leaves it false, while the 4 after it still gives sixel.
TEST(TerminalAnswers, SixelFromDeviceAttributesKittyFromItsQuery) {
  struct Case { const char* answers; bool complete, sixel, kitty; };
  for (Case c : {Case{"", false, false, false},
                 Case{"\x1b[?63;1;2;4;6;9;15;22c", true, true, false},   // xterm -ti vt340
                 Case{"\x1b[?64;1;2;6;9;15;18;21;22c", true, false, false},  // xterm without sixel
                 Case{"\x1b[?62;c", true, false, false},
                 Case{"\x1b[?1;2c", true, false, false},
                 Case{"\x1b[?6", false, false, false},                    // not all there yet
                 Case{"\x1b_Gi=31;OK\x1b\\\x1b[?62;22c", true, false, true},  // kitty
                 Case{"\x1b_Gi=31;ENOTSUPPORTED\x1b\\\x1b[?62;4c", true, true, false},
                 Case{"\x1b[?62;44c", true, false, false},
                 Case{"\x1b[?2;0;1000;1000S\x1b[?62;22c", true, false, false},  // the graphics answer first
                 Case{"\x1b[?2;0;4;4S", false, false, false}}) {
    TerminalAbilities a;
    EXPECT_EQ(frontends::ReadAnswers(c.answers, a), c.complete) << std::string(c.answers);
    EXPECT_EQ(a.sixel, c.sixel) << std::string(c.answers);
    EXPECT_EQ(a.kitty, c.kitty) << std::string(c.answers);
  }
}

// The size is the last two numbers of the graphics answer, and it is taken whole or not at all:
// "1000;" cut short gives 0 and 0, and so does -5 by 100, though its height alone would do.
TEST(TerminalAnswers, TheLargestSixelPictureWhenTheTerminalSaysIt) {
  struct Case { const char* answers; int width, height; };
  for (Case c : {Case{"\x1b[?2;0;1000;1000S\x1b[?63;4c", 1000, 1000}, Case{"\x1b[?2;0;4096;2048S", 4096, 2048},
                 Case{"\x1b[?2;3;0;0S\x1b[?63;4c", 0, 0}, Case{"\x1b[?2;0;1000;", 0, 0},
                 Case{"\x1b[?2;0;-5;100S", 0, 0}, Case{"\x1b[?63;4c", 0, 0}}) {
    TerminalAbilities a;
    // The return value is left aside, since the 4096 by 2048 case has no device attributes and its
    // size must be read all the same.
    frontends::ReadAnswers(c.answers, a);
    EXPECT_EQ(a.sixelWidth, c.width) << std::string(c.answers);
    EXPECT_EQ(a.sixelHeight, c.height) << std::string(c.answers);
  }
}

// Under Auto the order is Kitty, Sixel, TrueColor, Palette256, Palette16, and Symbols when there
// is nothing else.
TEST(TerminalMode, PicturesFirstThenTheRichestColoursUnlessForced) {
  TerminalAbilities none, only16, tmux, truecolor, xtermSixel, kitty;
  only16.palette16 = true;
  tmux.palette256 = tmux.palette16 = true;
  truecolor = tmux;
  truecolor.trueColor = true;
  xtermSixel = tmux;
  xtermSixel.sixel = true;
  // Copied from truecolor and given sixel as well, so that Kitty has to win over all the others at
  // once.
  kitty = truecolor;
  kitty.kitty = kitty.sixel = true;
  EXPECT_EQ(frontends::ChooseMode(TerminalMode::Auto, none), TerminalMode::Symbols);
  EXPECT_EQ(frontends::ChooseMode(TerminalMode::Auto, only16), TerminalMode::Palette16);
  EXPECT_EQ(frontends::ChooseMode(TerminalMode::Auto, tmux), TerminalMode::Palette256);
  EXPECT_EQ(frontends::ChooseMode(TerminalMode::Auto, truecolor), TerminalMode::TrueColor);
  EXPECT_EQ(frontends::ChooseMode(TerminalMode::Auto, xtermSixel), TerminalMode::Sixel);
  EXPECT_EQ(frontends::ChooseMode(TerminalMode::Auto, kitty), TerminalMode::Kitty);
  // A forced mode is kept both below what the terminal can do and, in the next line, above it.
  EXPECT_EQ(frontends::ChooseMode(TerminalMode::Palette16, kitty), TerminalMode::Palette16);
  EXPECT_EQ(frontends::ChooseMode(TerminalMode::TrueColor, none), TerminalMode::TrueColor);
}

// A name without a host, or with unix for one, leads to a local socket path, with host empty and
// port 0. Another host leaves the path empty and gives port 6000 plus the display number:
// localhost:10.0 is 6010. The screen after the dot plays no part in either. Refused are names
// without a colon, without a number or with letters in it, with a number too large for a port, or
// with a path before the colon.
TEST(DisplayName, LocalAndRemoteServers) {
  struct Case { const char* name; bool valid; const char* path; const char* host; int port; };
  for (Case c : {Case{":0", true, "/tmp/.X11-unix/X0", "", 0}, Case{":99.0", true, "/tmp/.X11-unix/X99", "", 0},
                 Case{"unix:1", true, "/tmp/.X11-unix/X1", "", 0},
                 Case{"localhost:10.0", true, "", "localhost", 6010},
                 Case{"", false, "", "", 0}, Case{":", false, "", "", 0}, Case{"0", false, "", "", 0},
                 Case{":x", false, "", "", 0}, Case{":1x", false, "", "", 0}, Case{":9999999", false, "", "", 0},
                 Case{"/tmp/launch/x:0", false, "", "", 0}}) {
    frontends::XAddress address;
    EXPECT_EQ(frontends::ParseXDisplay(c.name, address), c.valid) << c.name;
    // For a refused name only the refusal is checked, not what address then holds.
    if (!c.valid) continue;
    EXPECT_EQ(address.path, c.path) << c.name;
    EXPECT_EQ(address.host, c.host) << c.name;
    EXPECT_EQ(address.port, c.port) << c.name;
  }
}

}  // namespace
