#include "machine/folder_watch.h"

#ifdef __EMSCRIPTEN__
// The page's file system is the page's alone: no folder there is watched.
namespace machine {
FolderWatch::FolderWatch() = default;
FolderWatch::~FolderWatch() = default;
int FolderWatch::add(const std::filesystem::path&) { return -1; }
void FolderWatch::remove(int) {}
bool FolderWatch::changes(std::vector<Change>&) { return true; }
}  // namespace machine
#else

#include <sys/inotify.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <optional>
#include <system_error>

namespace machine {

namespace fs = std::filesystem;

namespace {

constexpr uint32_t NameEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO;
constexpr uint32_t SelfEvents = IN_MOVE_SELF | IN_DELETE_SELF;
// What makes the watches tell no longer what the folders hold.
constexpr uint32_t LostEvents = SelfEvents | IN_Q_OVERFLOW | IN_IGNORED | IN_UNMOUNT;

// File systems on which the kernel makes every change itself, so that it
// tells of each (unlike network file systems, changed by other machines).
bool SeesEveryChange(const fs::path& folder) {
  struct statfs facts {};
  if (statfs(folder.c_str(), &facts) != 0) return false;
  switch (static_cast<unsigned long>(facts.f_type)) {
    case 0x01021994:  // tmpfs
    case 0xEF53:      // ext2, ext3, ext4
    case 0x58465342:  // XFS
    case 0x9123683E:  // Btrfs
    case 0xF2F52010:  // F2FS
      return true;
    default:
      return false;
  }
}

// The folder's absolute path when no symbolic link lies on it.
std::optional<fs::path> PlainPath(const fs::path& folder) {
  std::error_code ec;
  fs::path real = fs::canonical(folder, ec);
  fs::path given = fs::absolute(folder, ec).lexically_normal();
  if (ec) return std::nullopt;
  if (!given.has_filename() && given.has_parent_path() && given != given.root_path()) given = given.parent_path();
  if (real != given) return std::nullopt;
  return real;
}

}  // namespace

// Made at the first watch: a process that holds watches waits at its end
// for the kernel to let them go (some milliseconds).
FolderWatch::FolderWatch() = default;

FolderWatch::~FolderWatch() {
  if (fd_ >= 0) ::close(fd_);
}

int FolderWatch::add(const fs::path& folder) {
  std::optional<fs::path> path = PlainPath(folder);
  if (!path || !SeesEveryChange(*path)) return -1;
  if (fd_ < 0 && !triedInotify_) fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  triedInotify_ = true;
  if (fd_ < 0) return -1;
  for (fs::path above = path->parent_path(); !above.empty(); above = above.parent_path()) {
    int watch = inotify_add_watch(fd_, above.c_str(), SelfEvents | IN_ONLYDIR | IN_MASK_ADD);
    if (watch < 0) return -1;
    if (std::find(above_.begin(), above_.end(), watch) == above_.end()) above_.push_back(watch);
    if (above == above.root_path()) break;
  }
  return inotify_add_watch(fd_, path->c_str(), NameEvents | SelfEvents | IN_ONLYDIR | IN_MASK_ADD);
}

// A folder above another stays watched for its moves.
void FolderWatch::remove(int watch) {
  if (watch < 0 || std::find(above_.begin(), above_.end(), watch) != above_.end()) return;
  if (inotify_rm_watch(fd_, watch) == 0) removed_.push_back(watch);
}

bool FolderWatch::endedHere(int watch) {
  auto found = std::find(removed_.begin(), removed_.end(), watch);
  if (found == removed_.end()) return false;
  removed_.erase(found);
  return true;
}

bool FolderWatch::changes(std::vector<Change>& out) {
  bool whole = true;
  alignas(inotify_event) char buffer[65536];
  while (fd_ >= 0) {
    ssize_t got = ::read(fd_, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    // A read takes every event that fits: one with room for another was the queue's end.
    bool end = static_cast<size_t>(got) + sizeof(inotify_event) + NAME_MAX + 1 <= sizeof buffer;
    for (ssize_t at = 0; at < got;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      if (event->mask & LostEvents) {
        // A watch removed here is no loss; one the kernel ended is.
        whole &= event->mask == IN_IGNORED && endedHere(event->wd);
        continue;
      }
      if (event->len == 0 || !(event->mask & NameEvents)) continue;
      out.push_back(Change{event->wd, event->name, (event->mask & (IN_CREATE | IN_MOVED_TO)) != 0,
                           (event->mask & IN_ISDIR) != 0});
    }
    if (end) break;
  }
  return whole;
}

}  // namespace machine

#endif
