// What a terminal can draw, from the terminal database's view of the
// environment and from the terminal's own answers, and the drawing chosen.
#pragma once

#include <string>

#include "frontends/terminal_mode.h"

namespace frontends {

struct TerminalAbilities {
  bool trueColor = false, palette256 = false, palette16 = false;
  bool sixel = false, kitty = false, iterm2 = false;
};

// The questions asked of the terminal: the kitty graphics query, then the
// primary device attributes, which every terminal answers and so ends the wait.
constexpr char TerminalQuestions[] = "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\\x1b[c";

// Reads the answers so far into `abilities`; true once the device
// attributes' answer has come (the answers are then complete).
bool ReadAnswers(const std::string& answers, TerminalAbilities& abilities);

// The drawing a forced mode asks for, or the best the terminal has:
// a picture first, then the richest colours.
TerminalMode ChooseMode(TerminalMode forced, const TerminalAbilities& abilities);

// Whether a mode draws a picture rather than characters.
inline bool IsPictureMode(TerminalMode mode) {
  return mode == TerminalMode::Sixel || mode == TerminalMode::Kitty || mode == TerminalMode::Iterm2;
}

}  // namespace frontends
