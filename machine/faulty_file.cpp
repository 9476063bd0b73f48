#include "machine/faulty_file.h"

#include <cerrno>
#include <memory>

namespace machine {

namespace {

struct Cookie {
  FILE* file;
  WriteFaults* faults;
};

ssize_t Read(void* cookie, char* buf, size_t size) {
  return static_cast<ssize_t>(std::fread(buf, 1, size, static_cast<Cookie*>(cookie)->file));
}

ssize_t Write(void* cookie, const char* buf, size_t size) {
  auto* c = static_cast<Cookie*>(cookie);
  unsigned n = ++c->faults->writes;
  if (c->faults->failing.count(n)) {
    c->faults->trace.format("write %u failed", n);
    errno = EIO;
    return 0;
  }
  size_t written = std::fwrite(buf, 1, size, c->file);
  return written == size && std::fflush(c->file) == 0 ? static_cast<ssize_t>(written) : 0;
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
  setvbuf(wrapped, nullptr, _IONBF, 0);
  return wrapped;
}

}  // namespace machine
