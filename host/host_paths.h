// Host paths kept in one block of bytes: the list of a run's pictures may
// hold 100,000 of them, at a few dozen bytes a path where each
// std::filesystem::path, with its list of parts, costs over two hundred.
// The folder of the first path is kept once: the paths below it keep only
// what follows it.
#pragma once

#include <cstddef>
#include <cstdint>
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
  std::filesystem::path operator[](size_t i) const { return std::filesystem::path(native(i)); }
  std::string native(size_t i) const;  // the same as its bytes
  // The index of the first path equal to `path`, else size().
  size_t find(const std::filesystem::path& path) const;
  std::vector<std::filesystem::path> all() const;
  void clear();
  // Gives back the room kept for more paths, once the list is complete.
  void shrink_to_fit();

 private:
  static constexpr uint32_t BelowBase = uint32_t{1} << 31;
  std::string_view kept(size_t i) const;
  bool below(size_t i) const { return (ends_[i] & BelowBase) != 0; }

  std::string base_;  // the first path's folder, with its '/'
  std::string bytes_;
  std::vector<uint32_t> ends_;  // where each path ends in bytes_, BelowBase set when base_ is left out
};

}  // namespace host
