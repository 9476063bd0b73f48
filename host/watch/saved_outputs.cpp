#include "host/watch/saved_outputs.h"

#include <cstring>
#include <functional>

namespace fs = std::filesystem;

namespace host {

// Paths are told apart by their places from the folder the host started in,
// so a save costs no system call.
fs::path SavedOutputs::place(const fs::path& path) {
  std::error_code ec;
  if (startFolder_.empty()) startFolder_ = fs::current_path(ec);
  return (startFolder_ / path).lexically_normal();
}

fs::path SavedOutputs::at(uint32_t offset) const { return fs::path(kept_.c_str() + offset); }

uint32_t SavedOutputs::keep(const fs::path& output, const fs::path& picture) {
  auto offset = static_cast<uint32_t>(kept_.size());
  kept_ += output.native();
  kept_ += '\0';
  kept_ += picture.native();
  kept_ += '\0';
  return offset;
}

std::optional<fs::path> SavedOutputs::note(const fs::path& output, const fs::path& picture) {
  fs::path where = place(output);
  uint64_t hash = std::hash<std::string>{}(where.native());
  auto [first, last] = byPlace_.equal_range(hash);
  for (auto it = first; it != last; ++it) {
    if (place(at(it->second)) != where) continue;
    uint32_t pictureAt = it->second + static_cast<uint32_t>(std::strlen(kept_.c_str() + it->second)) + 1;
    fs::path earlier = at(pictureAt);
    std::error_code ec;
    if (place(earlier) == place(picture) || fs::equivalent(place(earlier), place(picture), ec)) return std::nullopt;
    it->second = keep(output, picture);
    return earlier;
  }
  byPlace_.emplace(hash, keep(output, picture));
  return std::nullopt;
}

}  // namespace host
