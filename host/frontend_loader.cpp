#include "host/frontend_loader.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>

namespace host {

namespace {

using OpenFunction = frontends::Frontend* (*)(int, machine::Machine*, int, std::string*);

// The module lies beside the program itself, never where the environment says.
std::filesystem::path ModulePath() {
  std::error_code ec;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return self.parent_path() / "pexlo_frontends.so";
}

}  // namespace

std::unique_ptr<frontends::Frontend> LoadFrontend(frontends::Choice choice, machine::Machine& handheld, int scale,
                                                  std::string& why) {
  if (choice == frontends::Choice::None) return nullptr;
  // Kept loaded to the end of the process: the front-end's code lives there.
  void* module = dlopen(ModulePath().c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (!module) {
    const char* error = dlerror();
    why = error ? error : "cannot load the front-ends";
    return nullptr;
  }
  auto open = reinterpret_cast<OpenFunction>(dlsym(module, "PexloOpenFrontend"));
  if (!open) {
    why = "the front-end module has no entry";
    return nullptr;
  }
  return std::unique_ptr<frontends::Frontend>(open(static_cast<int>(choice), &handheld, scale, &why));
}

}  // namespace host
