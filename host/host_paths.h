// Host paths kept in one block of bytes: the list of a run's pictures may
// hold 100,000 of them, at a few dozen bytes a path where each
// std::filesystem::path, with its list of parts, costs over two hundred.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace host {

class HostPaths {
 public:
  void push_back(const std::filesystem::path& path);
  size_t size() const { return ends_.size(); }
  bool empty() const { return ends_.empty(); }
  std::filesystem::path operator[](size_t i) const;
  std::string_view native(size_t i) const;  // the same as its bytes
  // The index of the first path equal to `path`, else size().
  size_t find(const std::filesystem::path& path) const;
  std::vector<std::filesystem::path> all() const;
  void clear();

 private:
  std::string bytes_;
  std::vector<size_t> ends_;  // where each path ends in bytes_
};

}  // namespace host
