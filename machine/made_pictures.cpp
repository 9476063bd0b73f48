/*
 * Serves bytes held in memory as a read-only stdio stream through fopencookie, so that a made
 * picture is read like an opened file. The stream owns its bytes until fclose.
 */
#include "machine/made_pictures.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace machine {

namespace {

struct MadeFile {
  std::vector<uint8_t> bytes;
  size_t at = 0;
};

ssize_t Read(void* cookie, char* buf, size_t size) {
  auto* file = static_cast<MadeFile*>(cookie);
  // A seek may leave at beyond the end; the inner min then gives zero bytes left instead of
  // wrapping round.
  size_t n = std::min(size, file->bytes.size() - std::min(file->at, file->bytes.size()));
  if (n == 0) return 0;  // at the end, or a refused picture's empty file
  std::memcpy(buf, file->bytes.data() + file->at, n);
  file->at += n;
  return static_cast<ssize_t>(n);
}

ssize_t Write(void*, const char*, size_t) { return -1; }

int Seek(void* cookie, off64_t* offset, int whence) {
  auto* file = static_cast<MadeFile*>(cookie);
  off64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? static_cast<off64_t>(file->at)
                                                             : static_cast<off64_t>(file->bytes.size());
  // Refuses a target before the start: with 10 bytes, -12 from the end fails and -10 gives 0.
  if (*offset < -base) return -1;
  file->at = static_cast<size_t>(base + *offset);
  *offset = static_cast<off64_t>(file->at);
  return 0;
}

int Close(void* cookie) {
  delete static_cast<MadeFile*>(cookie);
  return 0;
}

FILE* OpenMade(std::vector<uint8_t> bytes) {
  auto cookie = std::make_unique<MadeFile>(MadeFile{std::move(bytes)});
  FILE* file = fopencookie(cookie.get(), "rb", {Read, Write, Seek, Close});
  if (file) cookie.release();  // the file's close frees it
  return file;
}

}  // namespace

// Takes over opened: it is handed back for AsStored and closed otherwise, so the caller keeps only
// the result, null if no stream could be made.
FILE* MadeInstead(FILE* opened, const OpenedForReading& asked, const FileMaker& maker) {
  MadePicture made = maker(asked);
  if (made.kind == MadePicture::Kind::AsStored) return opened;
  std::fclose(opened);
  if (made.kind == MadePicture::Kind::Refused) made.bytes.clear();
  return OpenMade(std::move(made.bytes));
}

}  // namespace machine
