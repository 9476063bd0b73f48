#include "machine/folder_names.h"

#include <dirent.h>

#include <algorithm>
#include <memory>

#include "machine/dos_names.h"

namespace machine {

namespace fs = std::filesystem;

namespace {

bool SameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

struct DirCloser {
  void operator()(DIR* dir) const { closedir(dir); }
};

}  // namespace

std::string HostBaseOf(const std::string& hostName) {
  size_t dot = hostName.rfind('.');
  return dot == 0 || dot == std::string::npos ? hostName : hostName.substr(0, dot);
}

bool FolderNames::Stamp::operator==(const Stamp& other) const {
  return device == other.device && inode == other.inode && SameTime(changed, other.changed);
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
  std::vector<std::pair<std::string, unsigned char>> names;
  while (const dirent* entry = readdir(dir.get())) {
    if (entry->d_name[0] == '.') continue;
    names.emplace_back(entry->d_name, entry->d_type);
  }
  dir.reset();
  Listing listing{stamp, {}, {}, {}, {}, {}};
  build(listing, names);
  return listing;
}

FolderNames::Listing* FolderNames::current(const fs::path& folder) {
  std::optional<Stamp> stamp = passStamp(folder);
  if (!stamp) return nullptr;
  Key key{stamp->device, stamp->inode};
  auto kept = folders_.find(key);
  if (kept != folders_.end() && kept->second.stamp == *stamp) return &kept->second;
  if (kept != folders_.end()) folders_.erase(kept);  // the old list goes before the new is read
  std::optional<Listing> listing = read(folder, *stamp);
  if (!listing) return nullptr;
  if (folders_.size() >= MaxFolders) folders_.clear();
  return &folders_.emplace(key, std::move(*listing)).first->second;
}

size_t FolderNames::FoldedHash::operator()(const Entry& entry) const {
  return (*this)(std::string_view(FoldDosName(entry.dosName())));
}

bool FolderNames::FoldedEqual::operator()(const Entry& a, const Entry& b) const {
  return FoldDosName(a.dosName()) == FoldDosName(b.dosName());
}

bool FolderNames::FoldedEqual::operator()(std::string_view folded, const Entry& entry) const {
  return folded.size() == entry.dosName().size() && FoldDosName(entry.dosName()) == folded;
}

const FolderNames::Entry* FolderNames::find(const fs::path& folder, const std::string& dosName) {
  Listing* listing = current(folder);
  if (!listing) return nullptr;
  auto entry = listing->byDos.find(std::string_view(FoldDosName(dosName)));
  return entry == listing->byDos.end() ? nullptr : &*entry;
}

std::optional<FolderNames::AliasedBase> FolderNames::aliased(const fs::path& folder, const std::string& foldedBase) {
  Listing* listing = current(folder);
  if (!listing) return std::nullopt;
  auto group = listing->groups.find(foldedBase);
  if (group == listing->groups.end()) return std::nullopt;
  std::optional<std::string> hostBase = hostBaseOf(*listing, group->second);
  if (!hostBase) return std::nullopt;
  return AliasedBase{*hostBase, group->second.extCase};
}

void FolderNames::forEach(const fs::path& folder, const std::function<void(const Entry&)>& visit) {
  if (Listing* listing = current(folder))
    for (const Entry& entry : listing->byDos) visit(entry);
}

void FolderNames::forget(const fs::path& folder) {
  if (std::optional<Stamp> stamp = freshStamp(folder)) folders_.erase(Key{stamp->device, stamp->inode});
}

FolderNames::Change::Change(FolderNames& names, fs::path folder) : names_(names), folder_(std::move(folder)) {
  std::optional<Stamp> stamp = names_.passStamp(folder_);
  if (!stamp) return;
  auto kept = names_.folders_.find(Key{stamp->device, stamp->inode});
  if (kept == names_.folders_.end()) return;
  if (kept->second.stamp == *stamp)
    listing_ = &kept->second;
  else
    names_.folders_.erase(kept);
}

// The folder's new stamp; a folder that is gone, or is now another, is
// read afresh when next looked up.
FolderNames::Change::~Change() {
  if (!listing_ && names_.passDepth_ == 0) return;
  std::optional<Stamp> stamp = names_.freshStamp(folder_);
  if (!listing_) return;
  if (stamp && stamp->device == listing_->stamp.device && stamp->inode == listing_->stamp.inode)
    listing_->stamp = *stamp;
  else
    listing_->stamp = {};
}

void FolderNames::Change::drop() {
  for (auto it = names_.folders_.begin(); it != names_.folders_.end(); ++it) {
    if (&it->second != listing_) continue;
    names_.folders_.erase(it);
    break;
  }
  listing_ = nullptr;
}

void FolderNames::Change::added(const std::string& hostName, unsigned char type, const std::string& dosName) {
  if (listing_ && !names_.add(*listing_, hostName, type, dosName)) drop();
}

void FolderNames::Change::removed(const std::string& hostName, const std::string& dosName) {
  if (listing_ && !names_.remove(*listing_, hostName, dosName)) drop();
}

}  // namespace machine
