// The files a directory search collected, held compactly: each one's DOS
// and host names side by side in blocks, the host name left out where it is
// spelled as the DOS name, in the order handed out.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "machine/name_bytes.h"

namespace machine {

// One file of those collected: views into the collection, valid while it lives.
struct FoundFile {
  std::string_view dosName;
  std::string_view hostName;
};

class FoundFiles {
 public:
  class Iterator {
   public:
    Iterator(const FoundFiles& files, size_t i) : files_(&files), i_(i) {}
    FoundFile operator*() const { return {files_->dosName(i_), files_->hostName(i_)}; }
    Iterator& operator++() {
      ++i_;
      return *this;
    }
    bool operator!=(const Iterator& other) const { return i_ != other.i_; }

   private:
    const FoundFiles* files_;
    size_t i_;
  };

  void add(std::string_view dosName, std::string_view hostName);
  // Into the order DOS hands them out: by the names in ASCII upper case, then
  // as they stand. The collection is whole then: its spare room is given back.
  void sort();
  size_t size() const { return files_.size(); }
  bool empty() const { return files_.empty(); }
  std::string_view dosName(size_t i) const { return names(i).substr(0, names(i).find('\0')); }
  std::string_view hostName(size_t i) const {
    std::string_view both = names(i);
    size_t end = both.find('\0');
    return end == std::string_view::npos ? both : both.substr(end + 1);
  }
  Iterator begin() const { return {*this, 0}; }
  Iterator end() const { return {*this, size()}; }

 private:
  std::string_view names(size_t i) const { return bytes_.text(files_[i]); }

  NameBytes bytes_;                    // "DOS\0host" for each file, or "DOS" alone
  std::vector<NameBytes::Bytes> files_;
};

}  // namespace machine
