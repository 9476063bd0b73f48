// The DOS names of host folders, kept between lookups so that a name is
// found without reading the folder again. Every visible host name has one
// DOS name, and no two share one (letter case ignored):
// - a name that is a valid 8.3 name keeps it, unless a name before it in
//   byte order folds to the same; such a name's whole base (the name up to
//   its last dot) then goes by an alias, so that its files and their MGG
//   files stay apart from the first's;
// - every other name goes by an alias "BASE~N.EXT", N shared by all the
//   names of one base, so "photo one a.bmp" and "photo one a.mgg" are
//   PHOTOO~1.BMP and PHOTOO~1.MGG. Bases take their numbers in byte order;
// - names of one base that DOS would spell alike, its twins ("A.BMP" and
//   "A.bmp"), split the base by the letter case of their extensions: each
//   case takes a number of its own, in the order upper before lower letter
//   by letter, with the names of its case ("A.BMP", "A.MGG" are A~1.BMP and
//   A~1.MGG; "A.bmp", "A.mgg" A~2.BMP and A~2.MGG), and a name whose
//   extension has no letter goes with the first. A twin of the same case
//   too ("x.jpe", "x.jpeg") has a number of its own, under which no new
//   file is made: it would take the other's names.
// The aliases are a function of the folder's names alone.
// A folder that others change is watched from then on where it can be
// (folder_watch.h): at each look, its list takes the names others added or
// removed since the last, as the machine's own changes are taken, so that no
// change made before the look is missed. (Watches cost a process some
// milliseconds at its end, so folders no one else changes are not watched.)
// Until then, and elsewhere, a folder's change time moves with every name added, renamed or
// removed, by this machine or by anyone else, and a kept list is read again
// once it has moved; the machine's own changes are written into the list
// where that gives what a new read would, else the list is dropped; the
// change time such a change gives is known to lie between the list's stamp
// and the clock's time when it ends, so the folder is not looked at for it.
// (There, a change someone else makes while one of the machine's own is
// made, or in the same tick of a coarse file system clock, stays hidden
// until the next change; a name the list lacks that the host has makes the
// machine read the folder again.)
#pragma once

#include <sys/stat.h>

#include <array>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "machine/folder_watch.h"
#include "machine/name_table.h"

namespace machine {

class FolderNames {
  struct Listing;

 public:
  // How DOS spells host names: exactly (none when it cannot), and with
  // every character it cannot spell as "_", for aliases.
  struct Spelling {
    std::function<std::optional<std::string>(const std::string& hostName)> exact;
    std::function<std::string(const std::string& hostName)> lossy;
  };
  // One visible host name and its DOS name, as long as the folder's list
  // is not changed; type is the directory entry's kind (unknown where a
  // change others made told only that the name is there).
  struct Entry {
    std::string_view host;
    std::string_view dos;  // at most 8.3
    unsigned char type;
    std::string_view dosName() const { return dos; }
  };
  // The letter case a new file's extension takes, letter by letter (the
  // last for those after the third): 'U' upper, 'l' lower, '=' as written.
  using LetterCase = std::array<char, 3>;
  // The host base name behind an alias base, and the case of its names'
  // extensions; makesFiles is false for an alias under which no new file is made.
  struct AliasedBase {
    std::string hostBase;
    LetterCase letterCase;
    bool makesFiles = true;
  };
  // Where a folder stands: it has changed when any of these has (a new
  // modification time always comes with a new change time). After one of
  // the machine's own changes, whose new change time is not read, the list
  // stands for the folder while its change time is from changed to until.
  struct Stamp {
    dev_t device;
    ino_t inode;
    timespec changed;
    timespec until{};  // zero: changed is the change time itself
    // Whether a list of this stamp is the folder as it stands now.
    bool admits(const Stamp& now) const;
  };

  explicit FolderNames(Spelling spelling) : spelling_(std::move(spelling)) {}

  // The entry of a DOS name, letter case ignored.
  std::optional<Entry> find(const std::filesystem::path& folder, const std::string& dosName);
  // The entry of a host name, found by that name.
  std::optional<Entry> findHost(const std::filesystem::path& folder, const std::string& hostName);
  // The base behind a folded alias base ("PHOTOO~1"), if the folder has one.
  std::optional<AliasedBase> aliased(const std::filesystem::path& folder, const std::string& foldedBase);
  // Whether the folder's kept list tells every name the host has: it is
  // watched, or kept as it is read (keepLists).
  bool watched(const std::filesystem::path& folder);
  // Every entry of the folder, in no particular order.
  void forEach(const std::filesystem::path& folder, const std::function<void(const Entry&)>& visit);
  // Drops the kept list of a folder that proved out of date.
  void forget(const std::filesystem::path& folder);
  // From here on others change the folders only in names this machine never
  // looks up, as processes side by side with runs of their own do: a list
  // read stands, taking the machine's own changes alone, and no folder is
  // looked at again or watched for others'; a path found once leads to the
  // same folder until the machine itself moves or removes a name that is
  // not an ordinary file.
  void keepLists() { keepLists_ = true; }
  // A visible host name and its kind, as a read of its folder gives them.
  struct HostName {
    std::string_view name;
    unsigned char type;
  };
  // Calls its argument with each name of a folder, from wherever they are
  // held, so that no copy of them all is made on the way.
  using HostNames = std::function<void(const std::function<void(const HostName&)>&)>;
  // Takes a folder's names as another process read them, in place of a
  // read of the folder, once lists are kept as they are (keepLists): many
  // processes side by side then read a large folder once, not each.
  void adopt(const std::filesystem::path& folder, const HostNames& names);

  // One file operation of the machine: while it lasts, each folder's stamp
  // is taken once, and then follows the machine's own changes, so that its
  // many lookups cost one look at the folder. Passes nest.
  class Pass {
   public:
    explicit Pass(FolderNames& names) : names_(names) { ++names_.passDepth_; }
    ~Pass() {
      if (--names_.passDepth_ > 0) return;
      names_.passStamps_.clear();
      names_.caughtUp_ = false;
    }
    Pass(const Pass&) = delete;
    Pass& operator=(const Pass&) = delete;

   private:
    FolderNames& names_;
  };

  // A change this machine makes to a folder, opened just ahead of it: a
  // kept list that was current then takes the names added and removed, and
  // the folder's new stamp when the change ends; any other is dropped.
  class Change {
   public:
    Change(FolderNames& names, std::filesystem::path folder);
    ~Change();
    Change(const Change&) = delete;
    Change& operator=(const Change&) = delete;
    // dosName: the name the machine made it under, which tells an alias's base.
    void added(const std::string& hostName, unsigned char type, const std::string& dosName);
    void removed(const std::string& hostName, const std::string& dosName);

   private:
    void drop();
    FolderNames& names_;
    std::filesystem::path folder_;
    Listing* listing_ = nullptr;  // the kept list, when it was current
  };

 private:
  // The names of one base that go by aliases, keyed by its alias base.
  struct Group {
    char first[13];  // the folded DOS name of its first name, which tells the host base
    LetterCase letterCase{'=', '=', '='};
    bool twinned = false;  // of a base split by letter case
    bool alone = false;    // a twin of the same case as another: no new files
    unsigned members = 0;
  };
  struct Listing {
    Stamp stamp;  // of a folder not watched
    NameTable names;
    std::unordered_map<std::string, Group> groups;            // folded alias base
    std::unordered_set<std::string> collidingBases;           // host bases whose names all go by aliases
    std::unordered_map<std::string, std::vector<std::string>> aliasBases;  // of each host base, in number order
    std::unordered_map<std::string, unsigned> aliasedShort;   // folded 8.3 spellings that go by aliases
    std::unordered_map<std::string, unsigned> blocked;        // folded bases with "~" of 8.3 names kept
    int watch = -1;
  };
  enum { MaxFolders = 64 };

  using Key = std::pair<dev_t, ino_t>;  // one folder however its path is spelled

  static std::optional<Stamp> stampOf(const std::filesystem::path& folder);
  // The stamp as the current pass took it, else as the folder stands now.
  std::optional<Stamp> passStamp(const std::filesystem::path& folder);
  // The folder's stamp now, which the current pass keeps from here on.
  std::optional<Stamp> freshStamp(const std::filesystem::path& folder);
  Listing* current(const std::filesystem::path& folder);
  // The kept list of a watched folder, up to date.
  Listing* watchedAt(const std::filesystem::path& folder);
  // With lists kept as they are read, the list of a folder found before
  // by the same path, found with no look at the folder.
  Listing* keptAt(const std::filesystem::path& folder);
  // Takes the changes the watches tell of, once a pass.
  void catchUp();
  void take(const std::vector<FolderWatch::Change>& changes);
  // The DOS name a name others added would have been made under: its base's alias, else its own.
  std::string madeUnder(const Listing& listing, const std::string& hostName) const;
  void erase(std::map<std::pair<dev_t, ino_t>, Listing>::iterator kept);
  // The kept list of the folder if it is the folder as stamped now, which it
  // then takes as its stamp; a list out of date is dropped.
  Listing* keptFor(const Stamp& now);
  std::optional<Listing> read(const std::filesystem::path& folder, const Stamp& stamp) const;
  // A name read from the folder: its bytes, kept in the list's table, and its kind.
  struct Read {
    NameTable::Bytes host;
    unsigned char type;
  };
  using Names = std::deque<Read>;  // no copy of them all as more are read
  void build(Listing& listing, Names& names) const;
  bool add(Listing& listing, const std::string& hostName, unsigned char type, const std::string& dosName) const;
  void addAliases(Listing& listing, const Names& names, const std::vector<uint32_t>& aliased) const;
  std::optional<std::string> hostBaseOf(const Listing& listing, const Group& group) const;
  bool remove(Listing& listing, const std::string& hostName, const std::string& dosName) const;
  const NameTable::Entry* hostEntry(const Listing& listing, std::string_view hostName) const;
  static Entry viewOf(const Listing& listing, const NameTable::Entry& entry);
  bool noTwinOf(const Listing& listing, const std::string& hostName) const;
  // The group of a twinned base that takes names of a letter case (none: no letter).
  std::optional<std::string> familyOf(const Listing& listing, const std::string& hostBase,
                                      const std::optional<LetterCase>& letterCase) const;

  Spelling spelling_;
  std::map<Key, Listing> folders_;
  FolderWatch watch_;
  std::unordered_map<int, Key> watched_;                 // the folder of each watch
  std::unordered_map<std::string, Key> watchedPaths_;    // the watched folder each path stands for
  std::unordered_map<std::string, Key> keptPaths_;       // with keepLists: the folder each path stands for
  bool caughtUp_ = false;                                // in the current pass
  unsigned passDepth_ = 0;
  std::vector<std::pair<std::string, std::optional<Stamp>>> passStamps_;  // by folder path
  // Folders whose change times fell outside the span of one of the
  // machine's own changes (a file server's clock, say): their stamp is read
  // after each change.
  std::set<Key> readAfterChanges_;
  std::set<Key> changedByOthers_;  // folders to watch when read again
  bool keepLists_ = false;         // kept lists stand whatever others change
};

// The host base of a name: up to its last dot, the whole name when it has
// none or only a leading one.
std::string HostBaseOf(const std::string& hostName);

}  // namespace machine
