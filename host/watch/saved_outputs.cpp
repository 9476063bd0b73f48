#include "host/watch/saved_outputs.h"

#include <algorithm>
#include <functional>

namespace fs = std::filesystem;

namespace host {

namespace {

constexpr uint32_t BlockBits = 20;  // a block of 1 MB; a record never spans two
constexpr size_t BlockBytes = size_t{1} << BlockBits;

}  // namespace

// A path as one spelling of its place: normal, and relative to the folder
// the host started in when it lies in it. Places are told apart this way,
// so a save costs no system call.
std::string SavedOutputs::placeOf(const fs::path& path) {
  std::error_code ec;
  if (startFolder_.empty()) startFolder_ = fs::current_path(ec);
  std::string place = (startFolder_ / path).lexically_normal().native();
  const std::string& start = startFolder_.native();
  if (!start.empty() && place.size() > start.size() && place.compare(0, start.size(), start) == 0 &&
      (start.back() == '/' || place[start.size()] == '/'))
    place.erase(0, start.size() + (start.back() == '/' ? 0 : 1));
  return place;
}

uint32_t SavedOutputs::keep(const std::string& output, const std::string& picture) {
  size_t bytes = output.size() + picture.size() + 2;
  if (blocks_.empty() || blocks_.back().size() + bytes > blocks_.back().capacity()) {
    blocks_.emplace_back();
    blocks_.back().reserve(std::max(BlockBytes, bytes));
  }
  std::string& block = blocks_.back();
  auto where = static_cast<uint32_t>(((blocks_.size() - 1) << BlockBits) | block.size());
  block.append(output).append(1, '\0').append(picture).append(1, '\0');
  return where;
}

std::string_view SavedOutputs::at(uint32_t where) const {
  return blocks_[where >> BlockBits].c_str() + (where & (BlockBytes - 1));
}

std::optional<fs::path> SavedOutputs::note(const fs::path& output, const fs::path& picture) {
  std::string file = placeOf(output);
  uint64_t hash = std::hash<std::string>{}(file);
  auto [first, last] = byPlace_.equal_range(hash);
  for (auto it = first; it != last; ++it) {
    if (at(it->second) != file) continue;
    fs::path earlier(at(it->second + static_cast<uint32_t>(file.size()) + 1));
    std::error_code ec;
    if (placeOf(earlier) == placeOf(picture) || fs::equivalent(startFolder_ / earlier, startFolder_ / picture, ec))
      return std::nullopt;
    it->second = keep(file, picture.native());
    return earlier;
  }
  byPlace_.emplace(hash, keep(file, picture.native()));
  return std::nullopt;
}

}  // namespace host
