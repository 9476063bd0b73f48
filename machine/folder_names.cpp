#include "machine/folder_names.h"

#include <dirent.h>
#include <time.h>

#include <algorithm>
#include <memory>

#include "machine/dos_names.h"

namespace machine {

namespace fs = std::filesystem;

namespace {

bool SameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }
bool Before(const timespec& a, const timespec& b) {
  return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

struct DirCloser {
  void operator()(DIR* dir) const { closedir(dir); }
};

}  // namespace

std::string HostBaseOf(const std::string& hostName) {
  size_t dot = hostName.rfind('.');
  return dot == 0 || dot == std::string::npos ? hostName : hostName.substr(0, dot);
}

bool FolderNames::Stamp::admits(const Stamp& now) const {
  if (device != now.device || inode != now.inode) return false;
  if (until.tv_sec == 0 && until.tv_nsec == 0) return SameTime(changed, now.changed);
  return !Before(now.changed, changed) && !Before(until, now.changed);
}

std::optional<FolderNames::Stamp> FolderNames::stampOf(const fs::path& folder) {
  struct stat info {};
  if (stat(folder.c_str(), &info) != 0) return std::nullopt;
  return Stamp{info.st_dev, info.st_ino, info.st_ctim};
}

std::optional<FolderNames::Stamp> FolderNames::passStamp(const fs::path& folder) {
  if (passDepth_ > 0)
    for (const auto& [path, stamp] : passStamps_)
      if (path == folder.native()) return stamp;
  return freshStamp(folder);
}

std::optional<FolderNames::Stamp> FolderNames::freshStamp(const fs::path& folder) {
  std::optional<Stamp> stamp = stampOf(folder);
  if (passDepth_ == 0) return stamp;
  for (auto& [path, kept] : passStamps_) {
    // Other spellings of the same folder follow too.
    if (path == folder.native() ||
        (stamp && kept && kept->device == stamp->device && kept->inode == stamp->inode))
      kept = stamp;
  }
  if (std::none_of(passStamps_.begin(), passStamps_.end(), [&](const auto& kept) { return kept.first == folder.native(); }))
    passStamps_.emplace_back(folder.native(), stamp);
  return stamp;
}

// A plain read of the folder, with no stat and no path built per name; the
// stamp is taken before, so a change during the read shows at the next lookup.
std::optional<FolderNames::Listing> FolderNames::read(const fs::path& folder, const Stamp& stamp) const {
  std::unique_ptr<DIR, DirCloser> dir(opendir(folder.c_str()));
  if (!dir) return std::nullopt;
  Listing listing{stamp, {}, {}, {}, {}, {}, {}};
  Names names;
  while (const dirent* entry = readdir(dir.get())) {
    if (entry->d_name[0] == '.') continue;
    names.push_back(Read{listing.names.store(entry->d_name), entry->d_type});
  }
  dir.reset();
  build(listing, names);
  return listing;
}

void FolderNames::adopt(const fs::path& folder, const HostNames& names) {
  std::optional<Stamp> stamp = stampOf(folder);
  if (!keepLists_ || !stamp) return;
  Key key{stamp->device, stamp->inode};
  if (auto kept = folders_.find(key); kept != folders_.end()) erase(kept);
  if (folders_.size() >= MaxFolders)
    while (!folders_.empty()) erase(folders_.begin());
  Listing listing{*stamp, {}, {}, {}, {}, {}, {}};
  Names read;
  names([&](const HostName& name) {
    if (!name.name.empty() && name.name[0] != '.') read.push_back(Read{listing.names.store(name.name), name.type});
  });
  build(listing, read);
  folders_.emplace(key, std::move(listing));
  keptPaths_[folder.native()] = key;
}

FolderNames::Listing* FolderNames::keptFor(const Stamp& now) {
  Key key{now.device, now.inode};
  auto kept = folders_.find(key);
  if (kept == folders_.end()) return nullptr;
  if (kept->second.watch >= 0 || keepLists_) return &kept->second;  // caught up already, or kept as it is
  Stamp& stamp = kept->second.stamp;
  if (stamp.admits(now)) {
    stamp = now;
    return &kept->second;
  }
  if (stamp.until.tv_sec != 0 || stamp.until.tv_nsec != 0) readAfterChanges_.insert(key);
  changedByOthers_.insert(key);
  erase(kept);
  return nullptr;
}

void FolderNames::erase(std::map<Key, Listing>::iterator kept) {
  if (kept->second.watch >= 0) {
    watch_.remove(kept->second.watch);
    watched_.erase(kept->second.watch);
    std::erase_if(watchedPaths_, [&](const auto& path) { return path.second == kept->first; });
  }
  std::erase_if(keptPaths_, [&](const auto& path) { return path.second == kept->first; });
  folders_.erase(kept);
}

// A watched folder is found by its path, with no look at the folder, as
// long as the watches tell of no change to any folder's name.
FolderNames::Listing* FolderNames::watchedAt(const fs::path& folder) {
  if (watched_.empty()) return nullptr;
  catchUp();
  auto path = watchedPaths_.find(folder.native());
  if (path == watchedPaths_.end()) return nullptr;
  auto kept = folders_.find(path->second);
  return kept == folders_.end() ? nullptr : &kept->second;
}

FolderNames::Listing* FolderNames::keptAt(const fs::path& folder) {
  if (!keepLists_ || keptPaths_.empty()) return nullptr;
  auto path = keptPaths_.find(folder.native());
  if (path == keptPaths_.end()) return nullptr;
  auto kept = folders_.find(path->second);
  return kept == folders_.end() ? nullptr : &kept->second;
}

void FolderNames::catchUp() {
  if (caughtUp_) return;
  caughtUp_ = passDepth_ > 0;
  std::vector<FolderWatch::Change> changes;
  if (watch_.changes(changes)) return take(changes);
  for (auto kept = folders_.begin(); kept != folders_.end();) {
    auto next = std::next(kept);
    if (kept->second.watch >= 0) erase(kept);
    kept = next;
  }
}

// Each name as the last change left it; the machine's own changes, which
// the list holds already, change nothing.
void FolderNames::take(const std::vector<FolderWatch::Change>& changes) {
  std::set<std::pair<int, std::string_view>> seen;
  for (auto change = changes.rbegin(); change != changes.rend(); ++change) {
    if (!seen.emplace(change->watch, change->name).second) continue;
    auto key = watched_.find(change->watch);
    if (key == watched_.end()) continue;
    if (change->folder) watchedPaths_.clear();  // a path through it may lead elsewhere now
    auto kept = folders_.find(key->second);
    Listing& listing = kept->second;
    const NameTable::Entry* entry = hostEntry(listing, change->name);
    unsigned char type = change->folder ? DT_DIR : DT_UNKNOWN;
    bool taken = true;
    if (change->present && entry) {
      entry->type = type;
    } else if (change->present) {
      taken = add(listing, change->name, type, madeUnder(listing, change->name));
    } else if (entry) {
      taken = remove(listing, change->name, std::string(listing.names.text(entry->dos())));
    }
    if (!taken) erase(kept);
  }
}

FolderNames::Listing* FolderNames::current(const fs::path& folder) {
  if (Listing* watched = watchedAt(folder)) return watched;
  if (Listing* kept = keptAt(folder)) return kept;
  std::optional<Stamp> stamp = passStamp(folder);
  if (!stamp) return nullptr;
  Key key{stamp->device, stamp->inode};
  if (Listing* kept = keptFor(*stamp)) {
    if (kept->watch >= 0) watchedPaths_[folder.native()] = key;
    if (keepLists_) keptPaths_[folder.native()] = key;
    return kept;
  }
  if (folders_.size() >= MaxFolders)  // the old lists go before the new is read
    while (!folders_.empty()) erase(folders_.begin());
  // Watched from before the read, so that no change during it goes unseen.
  int watch = !keepLists_ && changedByOthers_.count(key) ? watch_.add(folder) : -1;
  std::optional<Listing> listing = read(folder, *stamp);
  if (!listing) {
    watch_.remove(watch);
    return nullptr;
  }
  listing->watch = watch;
  if (watch >= 0) {
    watched_[watch] = key;
    watchedPaths_[folder.native()] = key;
  }
  if (keepLists_) keptPaths_[folder.native()] = key;
  return &folders_.emplace(key, std::move(*listing)).first->second;
}

std::optional<FolderNames::Entry> FolderNames::find(const fs::path& folder, const std::string& dosName) {
  Listing* listing = current(folder);
  const NameTable::Entry* entry = listing ? listing->names.find(FoldDosName(dosName)) : nullptr;
  if (!entry) return std::nullopt;
  return viewOf(*listing, *entry);
}

std::optional<FolderNames::Entry> FolderNames::findHost(const fs::path& folder, const std::string& hostName) {
  Listing* listing = current(folder);
  const NameTable::Entry* entry = listing ? hostEntry(*listing, hostName) : nullptr;
  if (!entry) return std::nullopt;
  return viewOf(*listing, *entry);
}

std::optional<FolderNames::AliasedBase> FolderNames::aliased(const fs::path& folder, const std::string& foldedBase) {
  Listing* listing = current(folder);
  if (!listing) return std::nullopt;
  auto group = listing->groups.find(foldedBase);
  if (group == listing->groups.end()) return std::nullopt;
  std::optional<std::string> hostBase = hostBaseOf(*listing, group->second);
  if (!hostBase) return std::nullopt;
  return AliasedBase{*hostBase, group->second.letterCase, !group->second.alone};
}

bool FolderNames::watched(const fs::path& folder) {
  Listing* listing = current(folder);
  return listing && (listing->watch >= 0 || keepLists_);
}

void FolderNames::forEach(const fs::path& folder, const std::function<void(const Entry&)>& visit) {
  if (Listing* listing = current(folder))
    listing->names.forEach([&](const NameTable::Entry& entry) { visit(viewOf(*listing, entry)); });
}

void FolderNames::forget(const fs::path& folder) {
  std::optional<Stamp> stamp = freshStamp(folder);
  if (!stamp) return;
  Key key{stamp->device, stamp->inode};
  changedByOthers_.insert(key);
  auto kept = folders_.find(key);
  if (kept != folders_.end()) erase(kept);
}

FolderNames::Change::Change(FolderNames& names, fs::path folder) : names_(names), folder_(std::move(folder)) {
  listing_ = names_.watchedAt(folder_);
  if (!listing_) listing_ = names_.keptAt(folder_);
  if (listing_) return;
  if (std::optional<Stamp> stamp = names_.passStamp(folder_)) listing_ = names_.keptFor(*stamp);
  if (!listing_) names_.keptPaths_.clear();  // a change no list follows: paths are found again
}

// The folder's change time is now some time between the stamp the list
// had and the end of the change, which the clock tells without a look at
// the folder; a folder whose times the clock does not tell is looked at.
// The next lookup in this pass looks at the folder again.
FolderNames::Change::~Change() {
  std::erase_if(names_.passStamps_, [&](const auto& kept) {
    return kept.first == folder_.native() ||
           (listing_ && kept.second && kept.second->device == listing_->stamp.device &&
            kept.second->inode == listing_->stamp.inode);
  });
  if (!listing_ || listing_->watch >= 0 || names_.keepLists_) return;
  Stamp& stamp = listing_->stamp;
  if (names_.readAfterChanges_.count(Key{stamp.device, stamp.inode}) == 0 &&
      clock_gettime(CLOCK_REALTIME, &stamp.until) == 0)
    return;
  std::optional<Stamp> now = stampOf(folder_);
  if (now && now->device == stamp.device && now->inode == stamp.inode)
    stamp = *now;
  else
    stamp = {};
}

void FolderNames::Change::drop() {
  for (auto it = names_.folders_.begin(); it != names_.folders_.end(); ++it) {
    if (&it->second != listing_) continue;
    names_.erase(it);
    break;
  }
  listing_ = nullptr;
}

void FolderNames::Change::added(const std::string& hostName, unsigned char type, const std::string& dosName) {
  if (listing_ && !names_.add(*listing_, hostName, type, dosName)) drop();
}

void FolderNames::Change::removed(const std::string& hostName, const std::string& dosName) {
  if (!listing_) return;
  // A path through a name that is not an ordinary file may lead elsewhere
  // now; with no paths kept, there is nothing to look up.
  if (!names_.keptPaths_.empty()) {
    const NameTable::Entry* entry = names_.hostEntry(*listing_, hostName);
    if (!entry || entry->type != DT_REG) names_.keptPaths_.clear();
  }
  if (!names_.remove(*listing_, hostName, dosName)) drop();
}

}  // namespace machine
