// The files a directory search collected, held compactly: each one's DOS
// and host names side by side in one buffer, in the order handed out.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace machine {

class FoundFiles {
 public:
  void add(std::string_view dosName, std::string_view hostName);
  // Into the order DOS hands them out: by the names in ASCII upper case, then as they stand.
  void sort();
  size_t size() const { return starts_.size(); }
  bool empty() const { return starts_.empty(); }
  std::string_view dosName(size_t i) const { return std::string_view(bytes_.data() + starts_[i]); }
  std::string_view hostName(size_t i) const {
    return std::string_view(bytes_.data() + starts_[i] + dosName(i).size() + 1);
  }

 private:
  std::string bytes_;             // "DOS\0host\0" for each file
  std::vector<uint32_t> starts_;  // where each file's names begin
};

}  // namespace machine
