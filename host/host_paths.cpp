#include "host/host_paths.h"

namespace host {

void HostPaths::push_back(const std::filesystem::path& path) {
  bytes_ += path.native();
  ends_.push_back(bytes_.size());
}

std::string_view HostPaths::native(size_t i) const {
  size_t begin = i == 0 ? 0 : ends_[i - 1];
  return std::string_view(bytes_).substr(begin, ends_[i] - begin);
}

std::filesystem::path HostPaths::operator[](size_t i) const { return std::filesystem::path(native(i)); }

size_t HostPaths::find(const std::filesystem::path& path) const {
  for (size_t i = 0; i < size(); ++i)
    if (native(i) == path.native()) return i;
  return size();
}

std::vector<std::filesystem::path> HostPaths::all() const {
  std::vector<std::filesystem::path> paths;
  paths.reserve(size());
  for (size_t i = 0; i < size(); ++i) paths.push_back((*this)[i]);
  return paths;
}

void HostPaths::clear() {
  bytes_ = std::string();
  ends_ = std::vector<size_t>();
}

}  // namespace host
