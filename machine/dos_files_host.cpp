#include "machine/dos_files_host.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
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

}  // namespace

// Non-blocking, so that a FIFO or a device put under the name opens at once
// (or fails) instead of waiting; checked on the open descriptor, so that no
// later swap of the name can matter; then the ordinary blocking file.
FILE* OpenRegularFile(const std::filesystem::path& path, const char* mode) {
  std::string fdMode = mode;
  int flags = FlagsOf(fdMode);
  if (flags < 0) {
    errno = EINVAL;
    return nullptr;
  }
  int fd = ::open(path.c_str(), flags | O_NONBLOCK, 0666);
  if (fd < 0) return nullptr;
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
    ::close(fd);
    errno = ENOENT;
    return nullptr;
  }
  std::erase(fdMode, 'x');
  FILE* file = fdopen(fd, fdMode.c_str());
  if (!file) {
    int error = errno;
    ::close(fd);
    errno = error;
  }
  return file;
}

bool ReplaceFile(const std::filesystem::path& source, const std::filesystem::path& target) {
  struct stat old {};
  if (stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
    if ((old.st_mode & 0222) == 0) {
      errno = EACCES;
      return false;
    }
    // Only an owner the host lets this process give; without it the mode
    // follows but for the set-user and set-group bits, as a copy keeps them.
    mode_t mode = old.st_mode & 07777;
    if (chown(source.c_str(), old.st_uid, old.st_gid) != 0) mode &= ~static_cast<mode_t>(S_ISUID | S_ISGID);
    if (chmod(source.c_str(), mode) != 0) return false;
  }
  return std::rename(source.c_str(), target.c_str()) == 0;
}

}  // namespace machine
