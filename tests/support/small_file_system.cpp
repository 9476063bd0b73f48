/*
 * Mounts a tmpfs on construction and unmounts it on destruction; without root, or when the mount
 * fails, it keeps the reason and mounts nothing.
 */
#include "tests/support/small_file_system.h"

#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace testing_support {

SmallFileSystem::SmallFileSystem(std::filesystem::path folder) : folder_(std::move(folder)) {
  if (geteuid() != 0) {
    whyNot_ = "mounting a small file system needs root";
    return;
  }
  std::filesystem::create_directories(folder_);
  if (mount("pexlo-test", folder_.c_str(), "tmpfs", 0, "size=48k") != 0) {
    whyNot_ = std::string("cannot mount a small tmpfs here: ") + std::strerror(errno);
    return;
  }
  mounted_ = true;
}

SmallFileSystem::~SmallFileSystem() {
  // After a failed mount there is nothing to undo.
  if (mounted_) umount(folder_.c_str());
}

}  // namespace testing_support
