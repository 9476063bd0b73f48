/*
 * Opens the front-end chosen; an explicit choice that fails gives no other in its place, while
 * Auto tries the window and then the terminal.
 */
#include <unistd.h>

#include <cstdlib>

#include "frontends/module_frontend.h"
#include "frontends/terminal.h"
#include "frontends/window.h"

namespace frontends {

std::unique_ptr<ModuleFrontend> OpenFrontend(Display choice, const MachineLink& handheld, int scale,
                                             TerminalMode terminal, std::string& why) {
  switch (choice) {
    case Display::None:
      return nullptr;
    case Display::Window:
      return Window::Open(handheld, scale, why);
    case Display::Terminal:
      return Terminal::Open(handheld, terminal, why);
    case Display::Auto:
      break;
  }
  // Without a window, a terminal that cannot show the run says why.
  std::string ignored;
  // The window's reason is dropped, since the terminal may still open.
  if (auto window = Window::Open(handheld, scale, ignored)) return window;
  // With either stream redirected, the result is null and `why` stays as it was passed.
  if (isatty(STDIN_FILENO) && isatty(STDOUT_FILENO)) return Terminal::Open(handheld, terminal, why);
  return nullptr;
}

}  // namespace frontends
