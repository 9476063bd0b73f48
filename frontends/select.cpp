#include <unistd.h>

#include <cstdlib>

#include "frontends/frontend.h"
#include "frontends/terminal.h"
#include "frontends/window.h"

namespace frontends {

std::string StatusText(machine::Machine& handheld) {
  return "pexlo - CPU speed " + std::to_string(handheld.controller().speedCode()) + ", " +
         (handheld.controller().onExternalPower() ? "external power" : "battery");
}

std::unique_ptr<Frontend> OpenFrontend(Choice choice, machine::Machine& handheld, int scale, std::string& why) {
  switch (choice) {
    case Choice::None:
      return nullptr;
    case Choice::Window:
      return Window::Open(handheld, scale, why);
    case Choice::Terminal:
      return Terminal::Open(handheld, why);
    case Choice::Auto:
      break;
  }
  if (std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY")) {
    std::string ignored;
    if (auto window = Window::Open(handheld, scale, ignored)) return window;
  }
  if (isatty(STDIN_FILENO) && isatty(STDOUT_FILENO)) {
    std::string ignored;
    return Terminal::Open(handheld, ignored);
  }
  return nullptr;
}

}  // namespace frontends
