// A front-end as the host has it: it shows the emulated screen to a person
// and types their keys into the machine's keyboard buffer.
#pragma once

#include <string>
#include <string_view>

#include "machine/keyboard.h"
#include "machine/machine.h"
#include "machine/screen_watcher.h"
#include "machine/shown_screen.h"
#include "frontends/display_choice.h"
#include "frontends/terminal_mode.h"

namespace frontends {

class Frontend : public machine::LiveKeys, public machine::ScreenWatcher {
 public:
  // Shows the screen as it stands now.
  virtual void present() = 0;
  // The run is over with a picture left standing: wait until the person is done.
  virtual void linger() = 0;
  // True while the front-end draws over the terminal that standard output is.
  virtual bool ownsTerminal() const { return false; }
  // What the program printed while the front-end owns the terminal, as
  // standard output would show it: shown while the program waits.
  virtual void programText(std::string_view) {}
};

struct FrontendSettings {
  int scale = 0;  // the window's; 0: the largest up to 2 that the desktop takes
  TerminalMode terminal = TerminalMode::Auto;
};

}  // namespace frontends
