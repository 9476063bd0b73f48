// The host's modules, the front-ends and the decoder, each loaded only when a
// run needs it. One rule finds them, from the program's own place and never
// where the environment says: beside the program (its build folder), else in
// the installed tree's module folder relative to the program, so that a
// moved tree still works.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace host {

// Where the module of this file name is, by the rule above.
std::filesystem::path ModulePath(const char* name);

// A loaded module, kept to the end of the process: the code its entries lead
// to, and what the libraries it starts leave running, live there.
class Module {
 public:
  // The module of this file name, found by the rule above; null, with the
  // reason, when it cannot be loaded.
  static std::optional<Module> Load(const char* name, std::string& why);

  // The named entry as a function of type Function; null when the module lacks it.
  template <typename Function>
  Function entry(const char* symbol) const {
    return reinterpret_cast<Function>(find(symbol));
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  Module(void* handle, std::filesystem::path path) : handle_(handle), path_(std::move(path)) {}
  void* find(const char* symbol) const;

  void* handle_;
  std::filesystem::path path_;
};

}  // namespace host
