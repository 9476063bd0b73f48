// The front-end table (frontends/frontend_entry.h) filled from a C++
// front-end: the window, the terminal, the page's canvas and the tests'
// headless front-end are each a type with the operations below, made into
// the table by OpenInto, and reach the machine through the host's link.
#pragma once

#include <chrono>
#include <concepts>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "frontends/frontend_entry.h"
#include "machine/shown_screen.h"

namespace frontends {

using machine::GreyOfValue;

// The host's machine, as the link lends it.
class MachineLink {
 public:
  explicit MachineLink(const PexloMachineLink& link) : link_(link) {}
  const uint8_t* screen() const { return link_.screen(link_.machine); }
  // False when the keyboard buffer is full.
  bool type(uint16_t key) const { return link_.type_key(link_.machine, key) != 0; }
  // What is shown, for the window's title and the terminal's last line.
  std::string status(bool utf8) const;
  PexloShownPicture shown() const;

 private:
  PexloMachineLink link_;
};

// What the table's operations call.
template <typename T>
concept Frontend = requires(T& frontend, const T& shown, std::chrono::milliseconds limit) {
  frontend.onActivity();                            // the program touched the machine: show it, at most once a frame
  frontend.waitForKeys(limit);                      // show the screen, wait at most `limit` for keys and type them
  { shown.closed() } -> std::convertible_to<bool>;  // the person has gone: every wait gets Esc
  frontend.present();                               // show the screen as it stands now
  frontend.linger();                                // the run is over with a picture standing: wait for the person
};

// A front-end that draws over the terminal has two operations more; others
// never own it.
template <typename T>
concept DrawsOverTerminal = requires(T& frontend, const T& shown, std::string_view text) {
  { shown.ownsTerminal() } -> std::convertible_to<bool>;  // while it draws over the terminal of standard output
  frontend.programText(text);                             // what the program printed meanwhile
};

template <typename T>
T& OfTable(void* frontend) {
  return *static_cast<T*>(frontend);
}

// The table of a front-end, which its close frees. An exception escaping an
// operation would cross into the host, which cannot catch it: the process
// ends, as it would for any exception not caught.
template <Frontend T>
PexloFrontend TableOf(std::unique_ptr<T> opened) {
  PexloFrontend table{};
  table.frontend = opened.release();
  table.on_activity = [](void* f) noexcept { OfTable<T>(f).onActivity(); };
  table.wait_for_keys = [](void* f, int limitMs) noexcept {
    OfTable<T>(f).waitForKeys(std::chrono::milliseconds(limitMs));
  };
  table.closed = [](void* f) noexcept { return static_cast<int>(OfTable<T>(f).closed()); };
  table.present = [](void* f) noexcept { OfTable<T>(f).present(); };
  table.linger = [](void* f) noexcept { OfTable<T>(f).linger(); };
  table.owns_terminal = [](void* f) noexcept {
    if constexpr (DrawsOverTerminal<T>) return static_cast<int>(OfTable<T>(f).ownsTerminal());
    return 0;
  };
  table.program_text = [](void* f, const char* text, size_t size) noexcept {
    if constexpr (DrawsOverTerminal<T>) OfTable<T>(f).programText({text, size});
  };
  table.close = [](void* f) noexcept { std::unique_ptr<T> closing(&OfTable<T>(f)); };
  return table;
}

// Copies text into a C buffer of `size` bytes, cut and NUL-terminated.
void CopyOut(std::string_view text, char* out, size_t size);

// An entry's work: the front-end that open(request, machine, why) opens,
// into the table; 1 when it opened, else 0 with the reason in `why`. No
// exception leaves it.
template <typename Open>
int OpenInto(Open open, const PexloFrontendRequest& request, const PexloMachineLink& machine, PexloFrontend& table,
             char* why, size_t whySize) {
  std::string reason;
  try {
    auto opened = open(request, MachineLink(machine), reason);
    CopyOut(reason, why, whySize);
    if (!opened) return 0;
    table = TableOf(std::move(opened));
    return 1;
  } catch (const std::exception& error) {
    CopyOut(error.what(), why, whySize);
  } catch (...) {
    CopyOut("the front-end failed to open", why, whySize);
  }
  return 0;
}

}  // namespace frontends

// Defines the front-end module's entry for the front-end listed as `name`
// (frontends/frontend_list.h), which open(request, machine, why) opens as
// frontends::OpenInto asks; the module exports it and nothing else.
#define PEXLO_FRONTEND_ENTRY(name, open)                                                                        \
  extern "C" __attribute__((visibility("default"))) int PexloOpenFrontend3_##name(                              \
      const PexloFrontendRequest* request, const PexloMachineLink* machine, PexloFrontend* frontend, char* why, \
      size_t whySize) {                                                                                         \
    return ::frontends::OpenInto(open, *request, *machine, *frontend, why, whySize);                            \
  }                                                                                                             \
  static_assert(std::is_same_v<decltype(&PexloOpenFrontend3_##name), PexloOpenFrontendFunction>,                \
                "the entry is defined as the host calls it")
