// A picture file's bytes, mapped from the descriptor the caller opened: every
// reader reads them from memory, each from its own start, and no name is
// opened again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace decoder {

class MappedFile {
 public:
  explicit MappedFile(int fd);  // see failure() when it cannot be read
  ~MappedFile();
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;

  const uint8_t* data() const { return data_; }
  size_t size() const { return size_; }
  // Why the file cannot be read; empty when it can.
  const std::string& failure() const { return failure_; }

 private:
  const uint8_t* data_ = nullptr;
  size_t size_ = 0;
  bool mapped_ = false;
  std::string failure_;
};

}  // namespace decoder
