// The screen in a desktop window, through SDL2, at an integer scale.
#pragma once

#include <memory>
#include <string>

#include "frontends/module_frontend.h"

namespace frontends {

class Window : public ModuleFrontend {
 public:
  // Null, with the reason, when no window can be opened.
  static std::unique_ptr<Window> Open(const MachineLink& handheld, int scale, std::string& why);
};

}  // namespace frontends
