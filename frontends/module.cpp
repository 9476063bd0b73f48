// The front-ends' entry as a loadable module: the host loads it only when a
// run is to be shown, so that a headless run carries no display libraries.
// Nothing crosses the entry but plain C: no C++ object, no exception.
#include <algorithm>
#include <cstring>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "frontends/module_frontend.h"

namespace frontends {

std::string MachineLink::status(bool utf8) const {
  char text[256];
  size_t length = link_.status_text(link_.machine, utf8, text, sizeof text);
  if (length < sizeof text) return std::string(text, length);
  std::string whole(length + 1, '\0');
  link_.status_text(link_.machine, utf8, whole.data(), whole.size());
  whole.resize(length);
  return whole;
}

namespace {

ModuleFrontend& Of(void* frontend) { return *static_cast<ModuleFrontend*>(frontend); }

// The operations of an open front-end. An exception escaping one would
// cross into the host, which cannot catch it: the process ends, as it would
// for any exception not caught.
constexpr PexloFrontendLink Operations{
    nullptr,
    [](void* f) noexcept { Of(f).onActivity(); },
    [](void* f, int limitMs) noexcept { Of(f).waitForKeys(std::chrono::milliseconds(limitMs)); },
    [](void* f) noexcept { return static_cast<int>(Of(f).closed()); },
    [](void* f) noexcept { Of(f).present(); },
    [](void* f) noexcept { Of(f).linger(); },
    [](void* f) noexcept { return static_cast<int>(Of(f).ownsTerminal()); },
    [](void* f, const char* text, size_t size) noexcept { Of(f).programText(std::string_view(text, size)); },
    [](void* f) noexcept { std::unique_ptr<ModuleFrontend> closing(&Of(f)); },
};

void Tell(const std::string& text, char* why, size_t size) {
  if (!size) return;
  size_t n = std::min(text.size(), size - 1);
  std::memcpy(why, text.data(), n);
  why[n] = '\0';
}

}  // namespace

}  // namespace frontends

extern "C" __attribute__((visibility("default"))) int PexloOpenFrontend2(const PexloFrontendChoice* choice,
                                                                       const PexloMachineLink* machine,
                                                                       PexloFrontendLink* frontend, char* why,
                                                                       size_t whySize) {
  using namespace frontends;
  std::string reason;
  try {
    std::unique_ptr<ModuleFrontend> opened =
        OpenFrontend(static_cast<Display>(choice->display), MachineLink(*machine), choice->scale,
                     static_cast<TerminalMode>(choice->terminal), reason);
    Tell(reason, why, whySize);
    if (!opened) return 0;
    *frontend = Operations;
    frontend->frontend = opened.release();
    return 1;
  } catch (const std::exception& error) {
    Tell(error.what(), why, whySize);
  } catch (...) {
    Tell("the front-end failed to open", why, whySize);
  }
  return 0;
}

static_assert(std::is_same_v<decltype(&PexloOpenFrontend2), PexloOpenFrontendFunction>,
              "the entry is defined as the host calls it");
