// The visible names of host folders, keyed by the DOS name each stands for,
// kept between lookups so that a name is found without reading the folder
// again. A folder's change time moves with every name added, renamed or
// removed, by this machine or by anyone else, and a kept list is read again
// once it has moved; the machine's own changes are written into the list.
// (File systems with coarse times may hide a change someone else makes in
// the same clock tick as one of the machine's own, until the next change.)
#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace machine {

class FolderNames {
  struct Listing;

 public:
  // The folded DOS name a host name stands for; none for a name DOS cannot spell.
  using Fold = std::function<std::optional<std::string>(const std::string& hostName)>;
  // Where a folder stands: it has changed when any of these has (a new
  // modification time always comes with a new change time).
  struct Stamp {
    dev_t device;
    ino_t inode;
    timespec changed;
    bool operator==(const Stamp& other) const;
  };

  explicit FolderNames(Fold fold) : fold_(std::move(fold)) {}

  // The first host name, in the folder's own order, that stands for `folded`.
  std::optional<std::string> find(const std::filesystem::path& folder, const std::string& folded);

  // A change this machine makes to a folder, opened just ahead of it: a
  // kept list that was current then takes the names added and removed, and
  // the folder's new stamp when the change ends; any other is dropped.
  class Change {
   public:
    Change(FolderNames& names, std::filesystem::path folder);
    ~Change();
    Change(const Change&) = delete;
    Change& operator=(const Change&) = delete;
    void added(const std::string& hostName);
    void removed(const std::string& hostName);

   private:
    FolderNames& names_;
    std::filesystem::path folder_;
    Listing* listing_ = nullptr;  // the kept list, when it was current
  };

 private:
  struct Listing {
    Stamp stamp;
    std::unordered_map<std::string, std::vector<std::string>> byFolded;  // host names in folder order
  };
  enum { MaxFolders = 64 };

  using Key = std::pair<dev_t, ino_t>;  // one folder however its path is spelled

  static std::optional<Stamp> stampOf(const std::filesystem::path& folder);
  Listing* current(const std::filesystem::path& folder);
  std::optional<Listing> read(const std::filesystem::path& folder, const Stamp& stamp) const;

  Fold fold_;
  std::map<Key, Listing> folders_;
};

}  // namespace machine
