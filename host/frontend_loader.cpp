#include "host/frontend_loader.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <system_error>

#ifndef PEXLO_MODULE_DIR
#define PEXLO_MODULE_DIR "../lib/pexlo"
#endif

namespace host {

namespace {

using OpenFunction = frontends::Frontend* (*)(frontends::Display, machine::Machine*, const frontends::FrontendSettings*, std::string*);
constexpr char ModuleName[] = "pexlo_frontends.so";

// The module lies beside the program (in its build folder) or in the
// installed tree's module folder, found from the program's own place so that
// a moved tree still works; never where the environment says.
std::filesystem::path ModulePath() {
  std::error_code ec;
  std::filesystem::path folder = std::filesystem::read_symlink("/proc/self/exe", ec).parent_path();
  std::filesystem::path beside = folder / ModuleName;
  if (std::filesystem::exists(beside, ec)) return beside;
  return (folder / PEXLO_MODULE_DIR / ModuleName).lexically_normal();
}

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

}  // namespace

std::unique_ptr<frontends::Frontend> LoadFrontend(frontends::Display choice, machine::Machine& handheld,
                                                  const frontends::FrontendSettings& settings, std::string& why) {
  if (choice == frontends::Display::None) return nullptr;
  if (choice == frontends::Display::Auto && !MayShow()) return nullptr;
  // Kept loaded to the end of the process: the front-end's code lives there.
  std::filesystem::path path = ModulePath();
  void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  auto open = module ? reinterpret_cast<OpenFunction>(dlsym(module, "PexloOpenFrontend")) : nullptr;
  if (!open) {
    const char* error = dlerror();
    why = error ? error : path.string() + ": the front-end module has no entry";
    // Nothing else can show the run: an automatic choice goes on unshown.
    if (choice == frontends::Display::Auto) std::cerr << "pexlo: " << why << "; the run is not shown\n";
    return nullptr;
  }
  return std::unique_ptr<frontends::Frontend>(open(choice, &handheld, &settings, &why));
}

}  // namespace host
