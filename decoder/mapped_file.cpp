/*
 * Maps a regular file read-only for the object's lifetime; a failure leaves its reason in failure_
 * and no data, and the destructor unmaps only what was mapped.
 */
#include "decoder/mapped_file.h"

#include <sys/mman.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace decoder {

MappedFile::MappedFile(int fd) {
  struct stat facts {};
  if (fstat(fd, &facts) != 0 || !S_ISREG(facts.st_mode)) {
    failure_ = "not found";  // as the program says of anything but an ordinary file
    return;
  }
  size_ = static_cast<size_t>(facts.st_size);
  // An empty file is no failure here: mmap refuses a length of zero, so data() stays null.
  if (size_ == 0) return;
  void* at = mmap(nullptr, size_, PROT_READ, MAP_PRIVATE, fd, 0);
  if (at == MAP_FAILED) {
    failure_ = errno == ENOMEM ? "not enough memory to read the file" : std::string("cannot be read: ") + std::strerror(errno);
    size_ = 0;
    return;
  }
  data_ = static_cast<const uint8_t*>(at);
  mapped_ = true;
}

MappedFile::~MappedFile() {
  if (mapped_) munmap(const_cast<uint8_t*>(data_), size_);
}

}  // namespace decoder
