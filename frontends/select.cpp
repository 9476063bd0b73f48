#include <unistd.h>

#include <cstdlib>

#include "frontends/frontend.h"
#include "frontends/terminal.h"
#include "frontends/window.h"

namespace frontends {

std::unique_ptr<Frontend> OpenFrontend(Display choice, machine::Machine& handheld, const FrontendSettings& settings,
                                       std::string& why) {
  switch (choice) {
    case Display::None:
      return nullptr;
    case Display::Window:
      return Window::Open(handheld, settings.scale, why);
    case Display::Terminal:
      return Terminal::Open(handheld, settings.terminal, why);
    case Display::Auto:
      break;
  }
  std::string ignored;
  if (auto window = Window::Open(handheld, settings.scale, ignored)) return window;
  if (isatty(STDIN_FILENO) && isatty(STDOUT_FILENO)) {
    return Terminal::Open(handheld, settings.terminal, ignored);
  }
  return nullptr;
}

}  // namespace frontends
