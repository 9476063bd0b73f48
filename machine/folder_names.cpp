#include "machine/folder_names.h"

#include <dirent.h>

#include <algorithm>
#include <memory>

namespace machine {

namespace fs = std::filesystem;

namespace {

bool SameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

struct DirCloser {
  void operator()(DIR* dir) const { closedir(dir); }
};

}  // namespace

bool FolderNames::Stamp::operator==(const Stamp& other) const {
  return device == other.device && inode == other.inode && SameTime(changed, other.changed);
}

std::optional<FolderNames::Stamp> FolderNames::stampOf(const fs::path& folder) {
  struct stat info {};
  if (stat(folder.c_str(), &info) != 0) return std::nullopt;
  return Stamp{info.st_dev, info.st_ino, info.st_ctim};
}

// A plain read of the folder, with no stat and no path built per name; the
// stamp is taken before, so a change during the read shows at the next lookup.
std::optional<FolderNames::Listing> FolderNames::read(const fs::path& folder, const Stamp& stamp) const {
  std::unique_ptr<DIR, DirCloser> dir(opendir(folder.c_str()));
  if (!dir) return std::nullopt;
  Listing listing{stamp, {}};
  while (const dirent* entry = readdir(dir.get())) {
    std::string name = entry->d_name;
    if (name[0] == '.') continue;
    if (std::optional<std::string> folded = fold_(name)) listing.byFolded[*folded].push_back(std::move(name));
  }
  return listing;
}

FolderNames::Listing* FolderNames::current(const fs::path& folder) {
  std::optional<Stamp> stamp = stampOf(folder);
  if (!stamp) return nullptr;
  Key key{stamp->device, stamp->inode};
  auto kept = folders_.find(key);
  if (kept != folders_.end() && kept->second.stamp == *stamp) return &kept->second;
  std::optional<Listing> listing = read(folder, *stamp);
  if (!listing) return nullptr;
  if (folders_.size() >= MaxFolders) folders_.clear();
  return &folders_.insert_or_assign(key, std::move(*listing)).first->second;
}

std::optional<std::string> FolderNames::find(const fs::path& folder, const std::string& folded) {
  Listing* listing = current(folder);
  if (!listing) return std::nullopt;
  auto names = listing->byFolded.find(folded);
  if (names == listing->byFolded.end() || names->second.empty()) return std::nullopt;
  return names->second.front();
}

FolderNames::Change::Change(FolderNames& names, fs::path folder) : names_(names), folder_(std::move(folder)) {
  std::optional<Stamp> stamp = stampOf(folder_);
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
  if (!listing_) return;
  std::optional<Stamp> stamp = stampOf(folder_);
  if (stamp && stamp->device == listing_->stamp.device && stamp->inode == listing_->stamp.inode)
    listing_->stamp = *stamp;
  else
    listing_->stamp = {};
}

void FolderNames::Change::added(const std::string& hostName) {
  if (!listing_ || hostName.empty() || hostName[0] == '.') return;
  if (std::optional<std::string> folded = names_.fold_(hostName)) {
    std::vector<std::string>& names = listing_->byFolded[*folded];
    if (std::find(names.begin(), names.end(), hostName) == names.end()) names.push_back(hostName);
  }
}

void FolderNames::Change::removed(const std::string& hostName) {
  if (!listing_) return;
  if (std::optional<std::string> folded = names_.fold_(hostName)) {
    auto names = listing_->byFolded.find(*folded);
    if (names != listing_->byFolded.end()) std::erase(names->second, hostName);
  }
}

}  // namespace machine
