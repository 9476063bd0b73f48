#include "host/frontend_loader.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <iostream>
#include <vector>

#include "frontends/frontend_list.h"
#include "host/module_loader.h"
#include "host/status_text.h"
#include "host/visible_text.h"
#include "machine/machine.h"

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

Frontend::Lent& Of(void* machine) { return *static_cast<Frontend::Lent*>(machine); }

// The picture's name in it can carry controls: shown as escapes, as every message shows them.
size_t StatusTextOf(void* machine, int utf8, char* text, size_t size) {
  const Frontend::Lent& lent = Of(machine);
  std::string status = VisibleLine(StatusText(lent.shown.shown(), lent.handheld.controller(), utf8 != 0), utf8 != 0);
  if (size) {
    size_t n = std::min(status.size(), size - 1);
    status.copy(text, n);
    text[n] = '\0';
  }
  return status.size();
}

void ShownPictureOf(void* machine, PexloShownPicture* shown) {
  Frontend::Lent& lent = Of(machine);
  const ShownPicture& picture = lent.shown.shown();
  lent.shownName = picture.hostName;
  *shown = {lent.shownName.c_str(), picture.width, picture.height, picture.firstRow};
}

PexloMachineLink LinkOf(Frontend::Lent& lent) {
  return {&lent, [](void* m) -> const uint8_t* { return Of(m).handheld.screen().data(); },
          [](void* m, uint16_t key) { return static_cast<int>(Of(m).handheld.keyboard().type(key)); }, StatusTextOf,
          ShownPictureOf};
}

}  // namespace

Frontend::Frontend(machine::Machine& handheld, ShownPictureWatch& shown)
    : lent_{handheld, shown, {}}, link_(LinkOf(lent_)) {}

Frontend::~Frontend() {
  if (opened_) table_.close(table_.frontend);
}

bool Frontend::open(PexloOpenFrontendFunction entry, const PexloFrontendRequest& request, std::string& why) {
  std::array<char, 512> reason{};
  opened_ = entry(&request, &link_, &table_, reason.data(), reason.size()) == 1;
  why = reason.data();
  return opened_;
}

std::unique_ptr<Frontend> LoadFrontend(std::string_view display, machine::Machine& handheld, ShownPictureWatch& shown,
                                       const FrontendSettings& settings, PexloOpenFrontendFunction embedded,
                                       std::string& why) {
  if (display == "none") return nullptr;
  bool automatic = display == "auto";
  PexloFrontendRequest request{automatic, settings.utf8, settings.scale, static_cast<int>(settings.terminal)};
  auto frontend = std::make_unique<Frontend>(handheld, shown);
  if (embedded) return frontend->open(embedded, request, why) ? std::move(frontend) : nullptr;
  if (automatic && !MayShow()) return nullptr;
  std::optional<Module> module = Module::Load("pexlo_frontends.so", why);
  std::vector<std::string_view> names(std::begin(frontends::FrontendNames), std::end(frontends::FrontendNames));
  if (!automatic) names = {display};
  std::string said;  // the reason of the last front-end that gave one
  for (std::string_view name : names) {
    std::string symbol = PEXLO_FRONTEND_ENTRY_PREFIX + std::string(name);
    auto entry = module ? module->entry<PexloOpenFrontendFunction>(symbol.c_str()) : nullptr;
    if (!entry) {
      if (module) why = module->path().string() + ": the front-end module has no " + std::string(name) + " front-end";
      // Nothing else can show the run: an automatic choice goes on unshown.
      if (automatic) std::cerr << "pexlo: " << why << "; the run is not shown\n";
      return nullptr;
    }
    if (frontend->open(entry, request, why)) return frontend;
    if (!why.empty()) said = why;
  }
  why = said;
  // An automatic choice goes on unshown; a person at a terminal is told why.
  if (automatic && !why.empty() && isatty(STDERR_FILENO)) std::cerr << "pexlo: " << why << "; the run is not shown\n";
  return nullptr;
}

}  // namespace host
