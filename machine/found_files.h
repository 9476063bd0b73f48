// The files a directory search collected, held compactly: each one's DOS
// and host names side by side in one buffer, in the order handed out.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "machine/name_bytes.h"

namespace machine {

class FoundFiles {
 public:
  void add(std::string_view dosName, std::string_view hostName);
  // Into the order DOS hands them out: by the names in ASCII upper case, then as they stand.
  void sort();
  size_t size() const { return files_.size(); }
  bool empty() const { return files_.empty(); }
  std::string_view dosName(size_t i) const { return names(i).substr(0, names(i).find('\0')); }
  std::string_view hostName(size_t i) const { return names(i).substr(names(i).find('\0') + 1); }

 private:
  std::string_view names(size_t i) const { return bytes_.text(files_[i]); }

  NameBytes bytes_;                    // "DOS\0host" for each file
  std::vector<NameBytes::Bytes> files_;
};

}  // namespace machine
