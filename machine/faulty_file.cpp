#include "machine/faulty_file.h"

#include <algorithm>
#include <cerrno>
#include <memory>

namespace machine {

namespace {

constexpr size_t DiskBlock = 256;

struct Cookie {
  FILE* file;
  WriteFaults* faults;
};

ssize_t Read(void* cookie, char* buf, size_t size) {
  return static_cast<ssize_t>(std::fread(buf, 1, size, static_cast<Cookie*>(cookie)->file));
}

// The emulated disk takes at most one block a write, so that a fault can
// strike at any point of a file, however the program buffers it.
ssize_t Write(void* cookie, const char* buf, size_t size) {
  auto* c = static_cast<Cookie*>(cookie);
  size_t done = 0;
  while (done < size) {
    size_t block = std::min(size - done, DiskBlock);
    unsigned n = ++c->faults->writes;
    if (c->faults->failing.count(n)) {
      c->faults->trace.format("write %u failed", n);
      errno = EIO;
      break;
    }
    if (std::fwrite(buf + done, 1, block, c->file) != block) break;
    done += block;
  }
  std::fflush(c->file);
  return static_cast<ssize_t>(done);
}

int Seek(void* cookie, off64_t* offset, int whence) {
  FILE* file = static_cast<Cookie*>(cookie)->file;
  if (fseeko(file, *offset, whence) != 0) return -1;
  *offset = ftello(file);
  return 0;
}

int Close(void* cookie) {
  std::unique_ptr<Cookie> owned(static_cast<Cookie*>(cookie));
  return std::fclose(owned->file);
}

}  // namespace

FILE* WithWriteFaults(FILE* file, WriteFaults& faults) {
  auto cookie = std::make_unique<Cookie>(Cookie{file, &faults});
  FILE* wrapped = fopencookie(cookie.get(), "r+", {Read, Write, Seek, Close});
  if (!wrapped) {
    std::fclose(file);
    return nullptr;
  }
  cookie.release();  // the wrapper's close frees it
  return wrapped;
}

}  // namespace machine
