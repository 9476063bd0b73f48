// The front-ends as the module has them: the machine reached only through
// the host's plain C link, so that the module needs no symbol of the program.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "frontends/display_choice.h"
#include "frontends/frame_pacer.h"
#include "frontends/frontend_entry.h"
#include "frontends/terminal_mode.h"
#include "machine/shown_screen.h"

namespace frontends {

// The host's machine, as the link lends it.
class MachineLink {
 public:
  explicit MachineLink(const PexloMachineLink& link) : link_(link) {}
  const uint8_t* screen() const { return link_.screen(link_.machine); }
  void type(uint16_t key) const { link_.type_key(link_.machine, key); }
  // What is shown, for the window's title and the terminal's last line.
  std::string status(bool utf8) const;

 private:
  PexloMachineLink link_;
};

using machine::GreyOfValue;

class ModuleFrontend {
 public:
  virtual ~ModuleFrontend() = default;
  virtual void onActivity() = 0;
  // Shows the screen, waits at most `limit` for keys and types them.
  virtual void waitForKeys(std::chrono::milliseconds limit) = 0;
  // True once the person has gone (window closed): every wait then gets Esc.
  virtual bool closed() const = 0;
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

// The front-end chosen, or null for none; why says what could not be opened.
std::unique_ptr<ModuleFrontend> OpenFrontend(Display choice, const MachineLink& handheld, int scale,
                                             TerminalMode terminal, std::string& why);

}  // namespace frontends
