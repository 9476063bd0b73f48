// The screen in a terminal: as a picture where the terminal shows pictures
// (sixel, kitty, iTerm2), else as Unicode blocks in greys; keys in raw mode.
#pragma once

#include <memory>
#include <string>

#include "frontends/module_frontend.h"

namespace frontends {

class Terminal : public ModuleFrontend {
 public:
  // Null, with the reason, when standard input and output are no terminal.
  static std::unique_ptr<Terminal> Open(const MachineLink& handheld, TerminalMode mode, std::string& why);
};

}  // namespace frontends
