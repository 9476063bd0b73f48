// A front-end shows the emulated screen to a person and types their keys
// into the machine's keyboard buffer.
#pragma once

#include <chrono>
#include <memory>
#include <string>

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
};

struct FrontendSettings {
  int scale = 2;  // the window's
  TerminalMode terminal = TerminalMode::Auto;
};

// The front-end chosen, or null for none; why says what could not be opened.
std::unique_ptr<Frontend> OpenFrontend(Display choice, machine::Machine& handheld, const FrontendSettings& settings,
                                       std::string& why);

// True at most once a frame (about 16 ms).
class FramePacer {
 public:
  bool due() {
    auto now = std::chrono::steady_clock::now();
    if (now - last_ < std::chrono::milliseconds(16)) return false;
    last_ = now;
    return true;
  }

 private:
  std::chrono::steady_clock::time_point last_{};
};

using machine::GreyOfValue;

// What is shown, for the window's title and the terminal's last line: the
// picture's host name, its place in the run, the rows shown of a tall one,
// the power source and the CPU speed; with dashes in UTF-8 or in ASCII.
std::string StatusText(machine::Machine& handheld, bool utf8);

// Whether the environment's locale is a UTF-8 one.
bool LocaleIsUtf8();

}  // namespace frontends
