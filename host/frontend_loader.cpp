#include "host/frontend_loader.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <iostream>

#include "frontends/frontend_entry.h"
#include "host/module_loader.h"
#include "host/status_text.h"
#include "host/visible_text.h"

namespace host {

namespace {

// Whether an automatic choice could show anything: a display server named,
// or a terminal on both standard input and output.
bool MayShow() {
  auto set = [](const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
  };
  return set("DISPLAY") || set("WAYLAND_DISPLAY") || set("SDL_VIDEODRIVER") ||
         (isatty(STDIN_FILENO) && isatty(STDOUT_FILENO));
}

// The machine as the module reaches it: the link's calls, on the handheld
// and what the host sees it show.
struct Lent {
  machine::Machine& handheld;
  ShownPictureWatch& shown;
};
machine::Machine& Handheld(void* machine) { return static_cast<Lent*>(machine)->handheld; }

// The picture's name in it can carry controls: shown as escapes, as every message shows them.
size_t StatusTextOf(void* machine, int utf8, char* text, size_t size) {
  const Lent& lent = *static_cast<Lent*>(machine);
  std::string status = VisibleLine(StatusText(lent.shown.shown(), lent.handheld.controller(), utf8 != 0), utf8 != 0);
  if (size) {
    size_t n = std::min(status.size(), size - 1);
    status.copy(text, n);
    text[n] = '\0';
  }
  return status.size();
}

PexloMachineLink LinkOf(Lent& handheld) {
  return {&handheld, [](void* m) -> const uint8_t* { return Handheld(m).screen().data(); },
          [](void* m, uint16_t key) { return static_cast<int>(Handheld(m).keyboard().type(key)); }, StatusTextOf};
}

// A front-end of the module, through the operations it handed back; closed
// with it.
class LoadedFrontend final : public frontends::Frontend {
 public:
  LoadedFrontend(machine::Machine& handheld, ShownPictureWatch& shown, PexloOpenFrontendFunction open,
                 const PexloFrontendChoice& choice, std::string& why)
      : lent_{handheld, shown}, machine_(LinkOf(lent_)) {
    std::array<char, 512> reason{};
    opened_ = open(&choice, &machine_, &link_, reason.data(), reason.size()) == 1;
    why = reason.data();
  }
  ~LoadedFrontend() override {
    if (opened_) link_.close(link_.frontend);
  }
  LoadedFrontend(const LoadedFrontend&) = delete;
  LoadedFrontend& operator=(const LoadedFrontend&) = delete;

  bool opened() const { return opened_; }
  void onActivity() override { link_.on_activity(link_.frontend); }
  void waitForKeys(machine::Keyboard&, std::chrono::milliseconds limit) override {
    link_.wait_for_keys(link_.frontend, static_cast<int>(limit.count()));
  }
  bool closed() const override { return link_.closed(link_.frontend) != 0; }
  void present() override { link_.present(link_.frontend); }
  void linger() override { link_.linger(link_.frontend); }
  bool ownsTerminal() const override { return link_.owns_terminal(link_.frontend) != 0; }
  void programText(std::string_view text) override { link_.program_text(link_.frontend, text.data(), text.size()); }

 private:
  Lent lent_;
  PexloMachineLink machine_;  // lent to the module for the front-end's life
  PexloFrontendLink link_{};
  bool opened_ = false;
};

}  // namespace

std::unique_ptr<frontends::Frontend> LoadFrontend(frontends::Display choice, machine::Machine& handheld,
                                                  ShownPictureWatch& shown,
                                                  const frontends::FrontendSettings& settings, std::string& why) {
  if (choice == frontends::Display::None) return nullptr;
  if (choice == frontends::Display::Auto && !MayShow()) return nullptr;
  std::optional<Module> module = Module::Load("pexlo_frontends.so", why);
  auto open = module ? module->entry<PexloOpenFrontendFunction>(PEXLO_OPEN_FRONTEND) : nullptr;
  if (!open) {
    if (module) why = module->path().string() + ": the front-end module has no entry";
    // Nothing else can show the run: an automatic choice goes on unshown.
    if (choice == frontends::Display::Auto) std::cerr << "pexlo: " << why << "; the run is not shown\n";
    return nullptr;
  }
  PexloFrontendChoice asked{static_cast<int>(choice), settings.scale, static_cast<int>(settings.terminal)};
  auto frontend = std::make_unique<LoadedFrontend>(handheld, shown, open, asked, why);
  if (frontend->opened()) return frontend;
  // An automatic choice goes on unshown; a person at a terminal is told why.
  if (choice == frontends::Display::Auto && !why.empty() && isatty(STDERR_FILENO))
    std::cerr << "pexlo: " << why << "; the run is not shown\n";
  return nullptr;
}

}  // namespace host
