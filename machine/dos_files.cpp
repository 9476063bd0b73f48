#include "machine/dos_files.h"

#include <algorithm>
#include <cerrno>
#include <set>
#include <system_error>

#include "machine/codepage.h"
#include "machine/dos_names.h"

namespace machine {

namespace fs = std::filesystem;

namespace {

bool IsWriteMode(const std::string& mode) {
  return mode.find_first_of("wa+") != std::string::npos;
}

bool IsFolder(const fs::path& path) {
  std::error_code ec;
  return fs::is_directory(path, ec);
}

bool IsRegular(const fs::path& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

bool Exists(const fs::path& path) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(path, ec));
}

bool IsAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace

DosFiles::DosFiles(const MachineConfig& config, const Trace& trace)
    : config_(config), trace_(trace), writeFaults_{config.faults.write, trace},
      names_([this](const std::string& hostName) -> std::optional<std::string> {
        std::optional<std::string> spelled = dosSpelling(hostName);
        if (!spelled) return std::nullopt;
        return FoldDosName(*spelled);
      }) {}

// ASCII is the same in both code pages; only other names are converted.
std::optional<std::string> DosFiles::hostSpelling(const std::string& dosPart) const {
  if (!config_.utf8HostNames || IsAscii(dosPart)) return dosPart;
  return Cp932ToUtf8(dosPart);
}

std::optional<std::string> DosFiles::dosSpelling(const std::string& hostName) const {
  if (!config_.utf8HostNames || IsAscii(hostName)) return hostName;
  return Utf8ToCp932(hostName);
}

// The path's components below the root of drive C:, "." and ".." applied.
std::optional<std::vector<std::string>> DosFiles::components(const std::string& dosName) const {
  std::string_view rest(dosName);
  if (rest.size() >= 2 && rest[1] == ':' && !IsLeadByte(static_cast<unsigned char>(rest[0]))) {
    if (rest[0] != 'c' && rest[0] != 'C') return std::nullopt;
    rest.remove_prefix(2);
  }
  std::vector<std::string> parts;
  for (std::string& part : SplitDosPath(rest)) {
    if (part == ".") continue;
    if (part == "..") {
      if (parts.empty()) return std::nullopt;
      parts.pop_back();
      continue;
    }
    parts.push_back(std::move(part));
  }
  return parts;
}

std::vector<DosEntry> DosFiles::list(const fs::path& hostFolder) const {
  std::vector<DosEntry> entries;
  std::vector<std::pair<std::string, DosEntry>> unnamed;  // host name, entry
  std::set<std::string> taken;
  std::error_code ec;
  for (fs::directory_iterator it(hostFolder, ec), end; !ec && it != end; it.increment(ec)) {
    std::string hostName = it->path().filename().string();
    if (hostName.empty() || hostName[0] == '.') continue;
    DosEntry entry;
    entry.hostPath = it->path();
    entry.regular = it->is_regular_file(ec);  // the kind read with the name, no stat
    ec.clear();
    std::optional<std::string> spelled = dosSpelling(hostName);
    if (spelled && IsValidShortName(*spelled)) {
      entry.dosName = *spelled;
      taken.insert(FoldDosName(*spelled));
      entries.push_back(std::move(entry));
    } else {
      unnamed.emplace_back(hostName, std::move(entry));
    }
  }
  std::sort(unnamed.begin(), unnamed.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  for (auto& [hostName, entry] : unnamed) {
    std::string spelled = config_.utf8HostNames ? Utf8ToCp932Lossy(hostName) : hostName;
    AliasParts parts = AliasPartsOf(spelled);
    unsigned n = 1;
    while (taken.count(FoldDosName(MakeAlias(parts, n)))) ++n;
    entry.dosName = MakeAlias(parts, n);
    taken.insert(FoldDosName(entry.dosName));
    entries.push_back(std::move(entry));
  }
  return entries;
}

// As spelled; else without regard to letter case, over the folder's kept
// names; only a name that may be an alias needs the aliases worked out.
std::optional<fs::path> DosFiles::find(const fs::path& folder, const std::string& dosPart) const {
  if (std::optional<std::string> host = hostSpelling(dosPart)) {
    if (host->find('/') == std::string::npos && Exists(folder / *host)) return folder / *host;
  }
  std::string wanted = FoldDosName(dosPart);
  if (std::optional<std::string> hostName = names_.find(folder, wanted)) return folder / *hostName;
  if (dosPart.find('~') == std::string::npos) return std::nullopt;
  for (const DosEntry& entry : list(folder))
    if (FoldDosName(entry.dosName) == wanted) return entry.hostPath;
  return std::nullopt;
}

std::optional<fs::path> DosFiles::walk(const std::vector<std::string>& parts, size_t count) const {
  fs::path folder = config_.driveC;
  for (size_t i = 0; i < count; ++i) {
    std::optional<fs::path> next = find(folder, parts[i]);
    if (!next || !IsFolder(*next)) return std::nullopt;
    folder = *next;
  }
  return folder;
}

std::optional<fs::path> DosFiles::folder(const std::string& dosDir) const {
  std::optional<std::vector<std::string>> parts = components(dosDir);
  if (!parts) return std::nullopt;
  return walk(*parts, parts->size());
}

std::optional<fs::path> DosFiles::resolve(const std::string& dosName, bool forWriting) const {
  std::optional<std::vector<std::string>> parts = components(dosName);
  if (!parts || parts->empty()) return std::nullopt;
  std::optional<fs::path> folder = walk(*parts, parts->size() - 1);
  if (!folder) return std::nullopt;
  if (std::optional<fs::path> found = find(*folder, parts->back())) return found;
  if (!forWriting) return std::nullopt;
  std::optional<std::string> host = hostSpelling(parts->back());
  if (!host || host->find('/') != std::string::npos) return std::nullopt;
  return *folder / *host;
}

// The marker files exist as the machine's kind says, whatever drive C: holds.
FILE* DosFiles::openMarker(const std::vector<std::string>& parts, const std::string& mode) const {
  bool inSystem = parts.size() == 2;
  bool exists = inSystem ? config_.kind == MachineKind::MobileGear
                         : config_.kind == MachineKind::MobileGearRom;
  if (!exists || IsWriteMode(mode)) return nullptr;
  return std::fopen("/dev/null", "r");
}

namespace {

bool IsMarker(const std::vector<std::string>& parts) {
  if (parts.empty() || FoldDosName(parts.back()) != "UNIKBROM.REV") return false;
  return parts.size() == 1 || (parts.size() == 2 && FoldDosName(parts[0]) == "SYSTEM");
}

}  // namespace

FILE* DosFiles::open(const std::string& dosName, const std::string& mode) {
  FILE* file = nullptr;
  bool writing = IsWriteMode(mode);
  std::optional<std::vector<std::string>> parts = components(dosName);
  if (parts && IsMarker(*parts)) {
    file = openMarker(*parts, mode);
  } else if (std::optional<fs::path> host = resolve(dosName, writing)) {
    // Only ordinary files open: a folder, a FIFO or a device never does.
    bool creating = writing && !Exists(*host);
    bool usable = creating || IsRegular(*host);
    std::optional<FolderNames::Change> change;
    if (creating) change.emplace(names_, host->parent_path());
    if (usable) file = std::fopen(host->c_str(), mode.c_str());
    if (file && config_.pictureMaker && OpensPicture(dosName, mode)) file = MadeInstead(file, *host, config_.pictureMaker);
    if (file && creating) change->added(host->filename().string());
    if (file && writing && !config_.faults.write.empty()) file = WithWriteFaults(file, writeFaults_);
  }
  int error = errno;  // the caller may ask why the open failed
  trace_.format("open %s %s %s", dosName.c_str(), mode.c_str(), file ? "ok" : "failed");
  errno = error;
  return file;
}

int DosFiles::rename(const std::string& from, const std::string& to) {
  std::optional<fs::path> source = resolve(from, false);
  std::optional<fs::path> target = resolve(to, true);
  std::error_code ec;
  if (source && target) {
    fs::path sourceFolder = source->parent_path(), targetFolder = target->parent_path();
    FolderNames::Change leaving(names_, sourceFolder);
    std::optional<FolderNames::Change> arriving;
    if (targetFolder != sourceFolder) arriving.emplace(names_, targetFolder);
    fs::rename(*source, *target, ec);
    if (!ec) {
      leaving.removed(source->filename().string());
      (arriving ? *arriving : leaving).added(target->filename().string());
    }
  }
  bool ok = source && target && !ec;
  trace_.format("rename %s %s %s", from.c_str(), to.c_str(), ok ? "ok" : "failed");
  return ok ? 0 : -1;
}

int DosFiles::remove(const std::string& dosName) {
  std::optional<fs::path> host = resolve(dosName, false);
  std::error_code ec;
  bool ok = false;
  if (host && IsRegular(*host)) {
    FolderNames::Change change(names_, host->parent_path());
    ok = fs::remove(*host, ec) && !ec;
    if (ok) change.removed(host->filename().string());
  }
  trace_.format("remove %s %s", dosName.c_str(), ok ? "ok" : "failed");
  return ok ? 0 : -1;
}

}  // namespace machine
