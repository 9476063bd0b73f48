#include "machine/dos_files_host.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace machine {

namespace {

// The open flags of a standard library mode; -1 for a mode it does not know.
int FlagsOf(const std::string& mode) {
  bool update = mode.find('+') != std::string::npos;
  int access = update ? O_RDWR : O_WRONLY;
  int flags = 0;
  switch (mode.empty() ? '\0' : mode[0]) {
    case 'r': flags = update ? O_RDWR : O_RDONLY; break;
    case 'w': flags = access | O_CREAT | O_TRUNC; break;
    case 'a': flags = access | O_CREAT | O_APPEND; break;
    default: return -1;
  }
  if (mode.find('x') != std::string::npos) flags |= O_EXCL;
  return flags | O_CLOEXEC | O_NOCTTY;
}

// Reads up to n bytes at the descriptor's position; fewer only at the end.
ssize_t ReadFully(int fd, char* to, size_t n) {
  size_t have = 0;
  while (have < n) {
    ssize_t got = ::read(fd, to + have, n - have);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return -1;
    if (got == 0) break;
    have += static_cast<size_t>(got);
  }
  return static_cast<ssize_t>(have);
}

struct FdCloser {
  int fd;
  ~FdCloser() {
    if (fd >= 0) ::close(fd);
  }
};

// A buffer left as it comes: every byte compared is read into it first.
std::unique_ptr<char[]> UnclearedBuffer(size_t n) {
#if defined(__cpp_lib_smart_ptr_for_overwrite)
  return std::make_unique_for_overwrite<char[]>(n);
#else
  return std::make_unique<char[]>(n);  // cleared where the library has no other way
#endif
}

// Whether two ordinary files of the given size hold the same bytes.
bool SameBytes(const std::filesystem::path& a, const std::filesystem::path& b, off_t size) {
  FdCloser fa{::open(a.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK)};
  FdCloser fb{::open(b.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK)};
  if (fa.fd < 0 || fb.fd < 0) return false;
  constexpr size_t Chunk = 65536;
  auto bufA = UnclearedBuffer(Chunk), bufB = UnclearedBuffer(Chunk);
  for (off_t left = size; left > 0;) {
    size_t n = left < static_cast<off_t>(Chunk) ? static_cast<size_t>(left) : Chunk;
    if (ReadFully(fa.fd, bufA.get(), n) != static_cast<ssize_t>(n) ||
        ReadFully(fb.fd, bufB.get(), n) != static_cast<ssize_t>(n) || std::memcmp(bufA.get(), bufB.get(), n) != 0)
      return false;
    left -= static_cast<off_t>(n);
  }
  return true;
}

// Whether an ordinary file of the given status holds exactly the given
// bytes; if so its time stamp is set to now.
bool HoldsAndTouched(const std::filesystem::path& path, const struct stat& old, const std::vector<char>& bytes) {
  FdCloser file{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK)};
  struct stat seen {};
  if (file.fd < 0 || fstat(file.fd, &seen) != 0 || seen.st_dev != old.st_dev || seen.st_ino != old.st_ino ||
      seen.st_size != static_cast<off_t>(bytes.size()))
    return false;
  auto stored = UnclearedBuffer(bytes.size());
  if (ReadFully(file.fd, stored.get(), bytes.size()) != static_cast<ssize_t>(bytes.size())) return false;
  return (bytes.empty() || std::memcmp(stored.get(), bytes.data(), bytes.size()) == 0) &&
         futimens(file.fd, nullptr) == 0;
}

// A target that already holds the source's bytes stays, its time stamp set
// to now, and the source goes: nothing is replaced, so no file system has
// new data to flush. The source's bytes are read from it unless known.
bool KeptAsItIs(const std::filesystem::path& source, const std::filesystem::path& target, const struct stat& old,
                const WrittenBytes* sourceBytes) {
  if (const std::vector<char>* bytes = sourceBytes ? sourceBytes->known() : nullptr) {
    if (static_cast<off_t>(bytes->size()) != old.st_size ||
        (sourceBytes->device == old.st_dev && sourceBytes->inode == old.st_ino) || !HoldsAndTouched(target, old, *bytes))
      return false;
    return ::unlink(source.c_str()) == 0;
  }
  struct stat fresh {};
  if (stat(source.c_str(), &fresh) != 0 || !S_ISREG(fresh.st_mode) || fresh.st_size != old.st_size ||
      (fresh.st_dev == old.st_dev && fresh.st_ino == old.st_ino))
    return false;
  if (!SameBytes(source, target, old.st_size) || utimensat(AT_FDCWD, target.c_str(), nullptr, 0) != 0) return false;
  return ::unlink(source.c_str()) == 0;
}

// Renames source to target unless target exists (EEXIST); ENOSYS or EINVAL
// where the host cannot rename so.
int RenameNoReplace([[maybe_unused]] const std::filesystem::path& source,
                    [[maybe_unused]] const std::filesystem::path& target) {
#ifdef RENAME_NOREPLACE
  return renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE);
#else
  errno = ENOSYS;
  return -1;
#endif
}

}  // namespace

// Non-blocking, so that a FIFO or a device put under the name opens at once
// (or fails) instead of waiting; checked on the open descriptor, so that no
// later swap of the name can matter. An exclusive create makes a new
// ordinary file or fails, so it needs no such care. The flag then stays:
// it changes nothing for an ordinary file, and clearing it costs a call.
int OpenRegularFd(const std::filesystem::path& path, const char* mode, struct stat* opened) {
  int flags = FlagsOf(mode);
  if (flags < 0) {
    errno = EINVAL;
    return -1;
  }
  int fd = ::open(path.c_str(), (flags & O_EXCL) ? flags : flags | O_NONBLOCK, 0666);
  if (fd < 0) return -1;
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    errno = ENOENT;
    return -1;
  }
  if (opened) *opened = info;
  return fd;
}

FILE* FileOfFd(int fd, const char* mode, std::shared_ptr<WrittenBytes> record) {
  std::string fdMode = mode;
  std::erase(fdMode, 'x');
  if (record) return WrittenFile(fd, fdMode.c_str(), std::move(record));
  FILE* file = fdopen(fd, fdMode.c_str());
  if (!file) {
    int error = errno;
    ::close(fd);
    errno = error;
  }
  return file;
}

FILE* OpenRegularFile(const std::filesystem::path& path, const char* mode, struct stat* opened,
                      std::shared_ptr<WrittenBytes> record) {
  struct stat info {};
  int fd = OpenRegularFd(path, mode, &info);
  if (fd < 0) return nullptr;
  if (opened) *opened = info;
  if (record) {
    record->device = info.st_dev;
    record->inode = info.st_ino;
  }
  return FileOfFd(fd, mode, std::move(record));
}

bool ReplaceFile(const std::filesystem::path& source, const std::filesystem::path& target, bool targetMissing,
                 const WrittenBytes* sourceBytes) {
  if (targetMissing) {
    if (RenameNoReplace(source, target) == 0) return true;
    // A host or file system that cannot rename so is asked first.
    if (errno != EINVAL && errno != ENOSYS) return false;
    struct stat seen {};
    if (lstat(target.c_str(), &seen) == 0 || errno != ENOENT) {
      errno = EEXIST;
      return false;
    }
    return std::rename(source.c_str(), target.c_str()) == 0;
  }
  struct stat old {};
  if (stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
    if ((old.st_mode & 0222) == 0) {
      errno = EACCES;
      return false;
    }
    if (KeptAsItIs(source, target, old, sourceBytes)) return true;
    // Only an owner the host lets this process give; without it the mode
    // follows but for the set-user and set-group bits, as a copy keeps them.
    mode_t mode = old.st_mode & 07777;
    if (chown(source.c_str(), old.st_uid, old.st_gid) != 0) mode &= ~static_cast<mode_t>(S_ISUID | S_ISGID);
    if (chmod(source.c_str(), mode) != 0) return false;
  }
  return std::rename(source.c_str(), target.c_str()) == 0;
}

}  // namespace machine
