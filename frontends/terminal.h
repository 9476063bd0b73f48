// The screen in a terminal: as a picture where the terminal shows pictures
// (sixel, kitty, iTerm2), else as Unicode blocks in greys; keys in raw mode.
#pragma once

#include <memory>
#include <string>

#include "frontends/frontend.h"

namespace frontends {

class Terminal : public Frontend {
 public:
  // Null, with the reason, when standard input and output are no terminal.
  static std::unique_ptr<Terminal> Open(machine::Machine& handheld, TerminalMode mode, std::string& why);
};

}  // namespace frontends
