/*
 * Turns the bytes a terminal sent back into abilities, and the abilities into one way of drawing.
 * ReadAnswers takes the whole text received so far and may be called again as it grows, since it
 * sets abilities and clears none. ChooseMode then picks the mode, and PictureScaleIn uses that
 * mode and the sixel limits read earlier.
 */
#include "frontends/terminal_caps.h"

#include <algorithm>
#include <cstdio>

#include "frontends/terminal_pictures.h"

namespace frontends {

namespace {

// The device attributes' answer, "ESC [ ? 6x ; a ; b ... c", if complete;
// other answers that begin alike end in another letter.
bool DeviceAttributes(const std::string& answers, bool& sixel) {
  for (size_t start = answers.find("\x1b[?"); start != std::string::npos; start = answers.find("\x1b[?", start + 1)) {
    size_t end = answers.find_first_not_of("0123456789;", start + 3);
    // The text ends before a final letter, so the answer is still arriving: the caller must read
    // on and ask again.
    if (end == std::string::npos) return false;
    if (answers[end] != 'c') continue;
    // The added semicolon ends the last attribute too: "62;4" becomes "62;4;" and splits into "62"
    // and "4". Whole items are compared, so "14" does not count as 4.
    std::string list = answers.substr(start + 3, end - start - 3) + ";";
    for (size_t from = 0, semi; (semi = list.find(';', from)) != std::string::npos; from = semi + 1)
      if (list.compare(from, semi - from, "4") == 0) sixel = true;  // attribute 4: sixel graphics
    return true;
  }
  return false;
}

// The graphics geometry's answer, "ESC [ ? 2 ; 0 ; width ; height S", when
// the terminal gave one with success (0).
void SixelGeometry(const std::string& answers, int& width, int& height) {
  size_t start = answers.find("\x1b[?2;0;");
  if (start == std::string::npos) return;
  int w = 0, h = 0;
  char end = 0;
  // The numbers begin 7 bytes in, after the matched prefix. Six digits at most keep each within an
  // int, and requiring the final S keeps a half-received height from being taken.
  if (std::sscanf(answers.c_str() + start + 7, "%6d;%6d%c", &w, &h, &end) == 3 && end == 'S' && w > 0 && h > 0) {
    width = w;
    height = h;
  }
}

}  // namespace

bool ReadAnswers(const std::string& answers, TerminalAbilities& abilities) {
  if (answers.find("\x1b_Gi=31;OK") != std::string::npos) abilities.kitty = true;
  SixelGeometry(answers, abilities.sixelWidth, abilities.sixelHeight);
  return DeviceAttributes(answers, abilities.sixel);
}

int PictureScaleIn(TerminalMode mode, const TerminalAbilities& abilities, int width, int height) {
  if (!IsPictureMode(mode)) return 0;
  if (mode == TerminalMode::Sixel) {
    // A limit of 0 means unsaid: 1920 pixels then become 1000, while a stated 800 gives 800.
    width = std::min(width, abilities.sixelWidth ? abilities.sixelWidth : UnsaidSixelLimit);
    height = std::min(height, abilities.sixelHeight ? abilities.sixelHeight : UnsaidSixelLimit);
  }
  return PictureScale(width, height);
}

TerminalMode ChooseMode(TerminalMode forced, const TerminalAbilities& abilities) {
  if (forced != TerminalMode::Auto) return forced;
  if (abilities.kitty) return TerminalMode::Kitty;
  if (abilities.sixel) return TerminalMode::Sixel;
  if (abilities.iterm2) return TerminalMode::Iterm2;
  if (abilities.trueColor) return TerminalMode::TrueColor;
  if (abilities.palette256) return TerminalMode::Palette256;
  if (abilities.palette16) return TerminalMode::Palette16;
  return TerminalMode::Symbols;
}

}  // namespace frontends
