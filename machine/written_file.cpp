/*
 * Backs a standard file with a descriptor and copies what is written into a shared record. The
 * record outlives the file if its caller keeps a reference, and its known() gives the bytes only
 * after a successful close.
 */
#include "machine/written_file.h"

#include <unistd.h>

#include <cerrno>

#include "machine/cookie_file.h"

namespace machine {

namespace {

struct Written {
  int fd;
  off_t position = 0;
  std::shared_ptr<WrittenBytes> record;
};

ssize_t Write(void* cookie, const char* data, size_t size) {
  auto& file = *static_cast<Written*>(cookie);
  size_t done = 0;
  while (done < size) {
    ssize_t n = ::write(file.fd, data + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    // A write of nothing sets no errno, so one is given before the loop ends.
    if (n == 0) errno = EIO;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  WrittenBytes& record = *file.record;
  // Only a write at the record's end, within 1 MiB in all, keeps it whole. Seeking back to patch a
  // header clears whole for good, as the kept bytes would differ from the file's.
  if (record.whole && static_cast<size_t>(file.position) == record.bytes.size() &&
      record.bytes.size() + done <= WrittenBytes::Limit)
    record.bytes.insert(record.bytes.end(), data, data + done);
  else
    record.whole = false;
  file.position += static_cast<off_t>(done);
  // A partial write reports its count; -1 is only for a write that stored nothing.
  return done > 0 || size == 0 ? static_cast<ssize_t>(done) : -1;
}

ssize_t Read(void* cookie, char* data, size_t size) {
  auto& file = *static_cast<Written*>(cookie);
  ssize_t n;
  do n = ::read(file.fd, data, size);
  while (n < 0 && errno == EINTR);
  if (n > 0) file.position += n;
  return n;
}

int Seek(void* cookie, off64_t* offset, int whence) {
  auto& file = *static_cast<Written*>(cookie);
  // Reads and writes use the descriptor's own offset, so position must follow it.
  off_t to = ::lseek(file.fd, *offset, whence);
  if (to < 0) return -1;
  file.position = to;
  *offset = to;
  return 0;
}

int Close(void* cookie) {
  std::unique_ptr<Written> file(static_cast<Written*>(cookie));
  int result = ::close(file->fd);
  if (result == 0) file->record->closed = true;
  return result;
}

}  // namespace

FILE* WrittenFile(int fd, const char* mode, std::shared_ptr<WrittenBytes> record) {
  auto cookie = std::make_unique<Written>(Written{fd, 0, std::move(record)});
  return CookieFile(std::move(cookie), fd, mode, {Read, Write, Seek, Close});
}

}  // namespace machine
