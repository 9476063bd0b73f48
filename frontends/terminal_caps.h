// What a terminal can draw, from the terminal database's view of the
// environment and from the terminal's own answers, and the drawing chosen.
#pragma once

#include <string>

#include "frontends/terminal_mode.h"

namespace frontends {

struct TerminalAbilities {
  bool trueColor = false, palette256 = false, palette16 = false;
  bool sixel = false, kitty = false, iterm2 = false;
  // The largest sixel picture the terminal takes, as it said; 0 when it did not.
  int sixelWidth = 0, sixelHeight = 0;
};

// The largest sixel picture taken from a terminal that does not say: what
// terminals take by default (xterm's default limit).
constexpr int UnsaidSixelLimit = 1000;

// The questions asked of the terminal: the kitty graphics query, the largest
// sixel picture (XTSMGRAPHICS), then the primary device attributes, which
// every terminal answers and so ends the wait.
constexpr char TerminalQuestions[] = "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\\x1b[?2;1;0S\x1b[c";

// Reads the answers so far into `abilities`; true once the device
// attributes' answer has come (the answers are then complete).
bool ReadAnswers(const std::string& answers, TerminalAbilities& abilities);

// The drawing a forced mode asks for, or the best the terminal has:
// a picture first, then the richest colours.
TerminalMode ChooseMode(TerminalMode forced, const TerminalAbilities& abilities);

// The scale of the screen as a picture in `width` × `height` pixels: the
// largest whole one at which it fits, a sixel picture within what the
// terminal takes; 0 when none fits (or the mode draws characters).
int PictureScaleIn(TerminalMode mode, const TerminalAbilities& abilities, int width, int height);

// Whether a mode draws a picture rather than characters.
inline bool IsPictureMode(TerminalMode mode) {
  return mode == TerminalMode::Sixel || mode == TerminalMode::Kitty || mode == TerminalMode::Iterm2;
}

}  // namespace frontends
