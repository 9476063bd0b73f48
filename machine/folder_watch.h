// Host folders watched through inotify, so that names others add to or
// remove from them are learnt one by one instead of by reading each folder
// again. The kernel queues an event before the change it tells of returns
// to whoever made it, so a queue read to its end tells every change made
// until then. Only folders of local file systems whose every change the
// kernel sees (tmpfs, ext4, XFS, Btrfs, F2FS) are watched, and only through
// paths without symbolic links; the folders above a watched one are watched
// for being moved or removed, which would point its path elsewhere.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace machine {

class FolderWatch {
 public:
  FolderWatch();
  ~FolderWatch();
  FolderWatch(const FolderWatch&) = delete;
  FolderWatch& operator=(const FolderWatch&) = delete;

  // A watch of the folder's names, or -1 where it cannot be watched.
  int add(const std::filesystem::path& folder);
  void remove(int watch);

  // A name that came or went: present tells which, as the last event left it.
  struct Change {
    int watch;
    std::string name;
    bool present;
    bool folder;  // the name is, or was, a folder's
  };
  // Every change queued since the last call, in order; false when some
  // were lost (the queue overflowed) or a watched folder, or one above it,
  // was moved or removed: what the watches tell no longer holds.
  bool changes(std::vector<Change>& out);

 private:
  bool endedHere(int watch);

  int fd_ = -1;
  bool triedInotify_ = false;
  std::vector<int> above_;    // watches of the folders above watched ones, which only tell of their moves
  std::vector<int> removed_;  // watches removed here, whose end the kernel is yet to tell
};

}  // namespace machine
