/*
 * Finds a module from the running executable's own path and opens it with dlopen; entries are then
 * looked up by name in the handle.
 */
#include "host/module_loader.h"

#include <dlfcn.h>

#include <system_error>

// The installed module folder as seen from the installed program's folder.
#ifndef PEXLO_MODULE_DIR
#define PEXLO_MODULE_DIR "../lib/pexlo"
#endif

namespace host {

std::filesystem::path ModulePath(const char* name) {
  std::error_code ec;
  std::filesystem::path folder = std::filesystem::read_symlink("/proc/self/exe", ec).parent_path();
  std::filesystem::path beside = folder / name;
  if (std::filesystem::exists(beside, ec)) return beside;
  return (folder / PEXLO_MODULE_DIR / name).lexically_normal();
}

std::optional<Module> Module::Load(const char* name, std::string& why) {
  std::filesystem::path path = ModulePath(name);
  // RTLD_NOW makes a module with an unresolved function fail here, with a reason, not at a later
  // call. RTLD_LOCAL keeps its symbols from later loaded libraries.
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (!handle) {
    const char* error = dlerror();
    why = error ? error : path.string() + ": cannot be loaded";
    return std::nullopt;
  }
  return Module(handle, std::move(path));
}

void* Module::find(const char* symbol) const { return dlsym(handle_, symbol); }

}  // namespace host
