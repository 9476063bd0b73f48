#include "frontends/terminal_caps.h"

namespace frontends {

namespace {

// The device attributes' answer, "ESC [ ? 6x ; a ; b ... c", if complete.
bool DeviceAttributes(const std::string& answers, bool& sixel) {
  size_t start = answers.find("\x1b[?");
  if (start == std::string::npos) return false;
  size_t end = answers.find('c', start);
  if (end == std::string::npos) return false;
  std::string list = answers.substr(start + 3, end - start - 3) + ";";
  for (size_t from = 0, semi; (semi = list.find(';', from)) != std::string::npos; from = semi + 1)
    if (list.compare(from, semi - from, "4") == 0) sixel = true;  // attribute 4: sixel graphics
  return true;
}

}  // namespace

bool ReadAnswers(const std::string& answers, TerminalAbilities& abilities) {
  if (answers.find("\x1b_Gi=31;OK") != std::string::npos) abilities.kitty = true;
  return DeviceAttributes(answers, abilities.sixel);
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
