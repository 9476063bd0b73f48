// The front-end a run is shown in, as the host holds it: through the one
// table of operations every front-end fills (frontends/frontend_entry.h),
// opened from the front-end module by its name in frontends/frontend_list.h,
// or by the opener an embedder gives (the page's canvas, the tests' headless
// front-end).
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <string_view>

#include "frontends/frontend_entry.h"
#include "frontends/terminal_mode.h"
#include "host/watch/shown_picture.h"
#include "machine/keyboard.h"
#include "machine/screen_watcher.h"

namespace machine {
class Machine;
}

namespace host {

struct FrontendSettings {
  int scale = 0;  // the window's; 0: the largest up to 2 that the desktop takes
  frontends::TerminalMode terminal = frontends::TerminalMode::Auto;
  bool utf8 = false;  // the locale's text is UTF-8
};

// An open front-end: it shows the emulated screen to a person and types
// their keys into the machine's keyboard buffer; closed with it.
class Frontend final : public machine::LiveKeys, public machine::ScreenWatcher {
 public:
  Frontend(machine::Machine& handheld, ShownPictureWatch& shown);
  ~Frontend() override;
  Frontend(const Frontend&) = delete;
  Frontend& operator=(const Frontend&) = delete;

  // Opens the front-end by an entry; false, with the reason, when it cannot.
  bool open(PexloOpenFrontendFunction entry, const PexloFrontendRequest& request, std::string& why);

  void onActivity() override { table_.on_activity(table_.frontend); }
  void waitForKeys(machine::Keyboard&, std::chrono::milliseconds limit) override {
    table_.wait_for_keys(table_.frontend, static_cast<int>(limit.count()));
  }
  bool closed() const override { return table_.closed(table_.frontend) != 0; }
  // Shows the screen as it stands now.
  void present() { table_.present(table_.frontend); }
  // The run is over with a picture left standing: waits until the person is done.
  void linger() { table_.linger(table_.frontend); }
  // True while the front-end draws over the terminal that standard output is.
  bool ownsTerminal() const { return table_.owns_terminal(table_.frontend) != 0; }
  // What the program printed while the front-end owns the terminal, as
  // standard output would show it: shown while the program waits.
  void programText(std::string_view text) { table_.program_text(table_.frontend, text.data(), text.size()); }

  // What the front-end reaches of the run: the machine, and what the host sees it show.
  struct Lent {
    machine::Machine& handheld;
    ShownPictureWatch& shown;
    std::string shownName;  // the last name handed out, kept until the next
  };

 private:
  Lent lent_;
  PexloMachineLink link_;  // lent to the front-end for its life
  PexloFrontend table_{};
  bool opened_ = false;
};

// The front-end of a --display choice ("auto", "none" or a listed name):
// null when the choice shows nothing, or, with the reason, when it cannot be
// opened. embedded: the opener of every run shown, when the host is embedded;
// none: the front-end module's entries.
std::unique_ptr<Frontend> LoadFrontend(std::string_view display, machine::Machine& handheld, ShownPictureWatch& shown,
                                       const FrontendSettings& settings, PexloOpenFrontendFunction embedded,
                                       std::string& why);

}  // namespace host
