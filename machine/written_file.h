// A file the machine creates for itself, written through a standard file
// that keeps its bytes as they go: replacing another file with it can then
// compare the two without reading the new one back.
#pragma once

#include <sys/types.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace machine {

struct WrittenBytes {
  enum { Limit = 1 << 20 };  // larger files are compared as stored
  std::vector<char> bytes;
  bool whole = true;  // every byte of the file, written in order, is in bytes
  bool closed = false;
  dev_t device = 0;
  ino_t inode = 0;
  // The file's bytes when all of them were kept and it closed cleanly.
  const std::vector<char>* known() const { return whole && closed ? &bytes : nullptr; }
};

// A standard file over a descriptor open for writing, in a standard library
// mode, which keeps what is written in record. Closing it closes fd; on
// failure fd is closed too.
FILE* WrittenFile(int fd, const char* mode, std::shared_ptr<WrittenBytes> record);

}  // namespace machine
