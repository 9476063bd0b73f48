/*
 * Packs paths end to end in one string, with an array of end offsets to cut them apart again. The
 * first path pushed fixes base_; a path that starts with it loses that prefix, and the top bit of
 * its offset says so. Reads put the prefix back, so callers see whole paths.
 */
#include "host/host_paths.h"

#include <stdexcept>

namespace host {

void HostPaths::push_back(const std::filesystem::path& path) {
  std::string_view text = path.native();
  if (ends_.empty()) {
    size_t slash = text.rfind('/');
    base_ = slash == std::string_view::npos ? std::string() : std::string(text.substr(0, slash + 1));
  }
  bool belowBase = !base_.empty() && text.size() > base_.size() && text.substr(0, base_.size()) == base_;
  if (belowBase) text.remove_prefix(base_.size());
  // The total stays under 2^31, which leaves the top bit of each end free for the flag.
  if (bytes_.size() + text.size() >= BelowBase) throw std::length_error("host paths: over 2 GB of paths");
  bytes_ += text;
  // After /p/a.bmp, base_ is /p/ and the end is 5 with the flag; /q/b.bmp is then kept whole and
  // ends at 13 without it.
  ends_.push_back(static_cast<uint32_t>(bytes_.size()) | (belowBase ? BelowBase : 0));
}

std::string_view HostPaths::kept(size_t i) const {
  uint32_t begin = i == 0 ? 0 : ends_[i - 1] & ~BelowBase;
  return std::string_view(bytes_).substr(begin, (ends_[i] & ~BelowBase) - begin);
}

std::string HostPaths::native(size_t i) const {
  return below(i) ? base_ + std::string(kept(i)) : std::string(kept(i));
}

size_t HostPaths::find(const std::filesystem::path& path) const {
  std::string_view text = path.native();
  for (size_t i = 0; i < size(); ++i) {
    std::string_view start = below(i) ? std::string_view(base_) : std::string_view();
    if (text.size() == start.size() + kept(i).size() && text.substr(0, start.size()) == start &&
        text.substr(start.size()) == kept(i))
      return i;
  }
  return size();
}

std::vector<std::filesystem::path> HostPaths::all() const {
  std::vector<std::filesystem::path> paths;
  paths.reserve(size());
  for (size_t i = 0; i < size(); ++i) paths.push_back((*this)[i]);
  return paths;
}

void HostPaths::clear() {
  base_ = std::string();
  bytes_ = std::string();
  ends_ = std::vector<uint32_t>();
}

void HostPaths::shrink_to_fit() {
  bytes_.shrink_to_fit();
  ends_.shrink_to_fit();
}

}  // namespace host
