#include "machine/dos_files.h"

#include <dirent.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <system_error>
#include <thread>

#include "machine/codepage.h"
#include "machine/dos_files_host.h"
#include "machine/dos_names.h"
#include "machine/read_file.h"
#include "platform/handheld.h"

namespace machine {

namespace fs = std::filesystem;

namespace {

// Half a slow open, before the file is opened and again after.
constexpr std::chrono::milliseconds SlowOpenPause{500};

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

}  // namespace

DosFiles::DosFiles(const MachineConfig& config, const Trace& trace)
    : config_(config), trace_(trace), writeFaults_{config.faults.write, trace},
      names_(FolderNames::Spelling{
          [this](const std::string& hostName) { return dosSpelling(hostName); },
          [this](const std::string& hostName) {
            return config_.utf8HostNames && !IsAscii(hostName) ? Utf8ToCp932Lossy(hostName) : hostName;
          }}),
      systemMarker_(*components(SystemMarkerName)), romMarker_(*components(RomMarkerName)) {}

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

bool DosFiles::isRegular(const fs::path& hostFolder, const FolderNames::Entry& entry) const {
  // The kind read with the name; a link, or a kind the folder does not tell, is looked up.
  if (entry.type == DT_LNK || entry.type == DT_UNKNOWN) return IsRegular(hostFolder / entry.host);
  return entry.type == DT_REG;
}

std::vector<DosEntry> DosFiles::list(const fs::path& hostFolder) const {
  FolderNames::Pass pass(names_);
  std::vector<DosEntry> entries;
  names_.forEach(hostFolder, [&](const FolderNames::Entry& entry) {
    entries.push_back(DosEntry{std::string(entry.dosName()), hostFolder / entry.host, isRegular(hostFolder, entry)});
  });
  return entries;
}

void DosFiles::eachRegularFile(const fs::path& hostFolder, const std::function<bool(std::string_view)>& accept,
                               const std::function<void(std::string_view, std::string_view)>& take) const {
  FolderNames::Pass pass(names_);
  names_.forEach(hostFolder, [&](const FolderNames::Entry& entry) {
    if (accept(entry.dosName()) && isRegular(hostFolder, entry)) take(entry.dosName(), entry.host);
  });
}

void DosFiles::eachHostName(const fs::path& hostFolder,
                            const std::function<void(const FolderNames::HostName&)>& take) const {
  FolderNames::Pass pass(names_);
  names_.forEach(hostFolder, [&](const FolderNames::Entry& entry) { take({entry.host, entry.type}); });
}

std::vector<FolderFile> DosFiles::regularFiles(const fs::path& hostFolder,
                                               const std::function<bool(std::string_view)>& accept) const {
  std::vector<FolderFile> files;
  eachRegularFile(hostFolder, accept, [&](std::string_view dosName, std::string_view hostName) {
    files.push_back(FolderFile{std::string(dosName), std::string(hostName)});
  });
  return files;
}

std::optional<FolderFile> DosFiles::regularFile(const fs::path& hostFolder, const std::string& dosName) const {
  FolderNames::Pass pass(names_);
  std::optional<FolderNames::Entry> entry = names_.find(hostFolder, dosName);
  if (!entry || !isRegular(hostFolder, *entry)) return std::nullopt;
  return FolderFile{std::string(entry->dosName()), std::string(entry->host)};
}

bool DosFiles::listedRegular(const fs::path& hostFolder, const std::string& hostName) const {
  FolderNames::Pass pass(names_);
  std::optional<FolderNames::Entry> entry = names_.findHost(hostFolder, hostName);
  return entry && entry->type == DT_REG;
}

std::optional<std::string> DosFiles::dosName(const fs::path& hostFile) const {
  FolderNames::Pass pass(names_);
  fs::path folder = hostFile.parent_path().empty() ? "." : hostFile.parent_path();
  std::optional<FolderNames::Entry> entry = names_.findHost(folder, hostFile.filename().string());
  if (!entry) return std::nullopt;
  return std::string(entry->dosName());
}

// The host name of a new file under an alias: the host base behind the
// alias, the extension in the case of that base's names ("photo one a.mgg"
// next to "photo one a.bmp"), or of the twin's own; empty for an alias
// under which no new file is made.
std::optional<std::string> DosFiles::aliasTarget(const fs::path& folder, const std::string& dosPart) const {
  size_t dot = dosPart.rfind('.');
  if (dot == 0 || dot == std::string::npos) dot = dosPart.size();
  std::optional<FolderNames::AliasedBase> base = names_.aliased(folder, FoldDosName(dosPart.substr(0, dot)));
  if (!base) return std::nullopt;
  if (!base->makesFiles) return std::string();
  if (dot == dosPart.size()) return base->hostBase;
  std::string ext = dosPart.substr(dot + 1);
  for (size_t i = 0; i < ext.size(); ++i) {
    char& c = ext[i];
    char letterCase = base->letterCase[std::min(i, base->letterCase.size() - 1)];
    if (letterCase == 'l' && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (letterCase == 'U' && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  std::optional<std::string> hostExt = hostSpelling(ext);
  if (!hostExt) return std::nullopt;
  return base->hostBase + "." + *hostExt;
}

// Whether the host has a name in a folder: as the folder's list says when
// it is watched, else as the host says.
bool DosFiles::hostHas(const fs::path& folder, const std::string& hostName) const {
  if (names_.watched(folder)) return names_.findHost(folder, hostName).has_value();
  return Exists(folder / hostName);
}

// A hidden (dot) name only as spelled; any other by the folder's DOS names,
// then as a file made under an alias.
std::optional<fs::path> DosFiles::find(const fs::path& folder, const std::string& dosPart, fs::path* absent,
                                       bool askHost) const {
  if (dosPart[0] == '.') {
    std::optional<std::string> host = hostSpelling(dosPart);
    if (host && host->find('/') == std::string::npos && Exists(folder / *host)) return folder / *host;
    return std::nullopt;
  }
  for (int pass = 0; pass < 2; ++pass) {
    if (std::optional<FolderNames::Entry> entry = names_.find(folder, dosPart)) return folder / entry->host;
    std::optional<std::string> made = aliasTarget(folder, dosPart);
    if (made && !made->empty() && Exists(folder / *made)) return folder / *made;
    // The host has the name as spelled but the kept list does not: someone
    // changed the folder unseen, so it is read again.
    std::optional<std::string> spelled = hostSpelling(dosPart);
    if (pass > 0 || !spelled || spelled->find('/') != std::string::npos) break;
    if (!askHost || !hostHas(folder, *spelled)) {
      if (absent) *absent = folder / *spelled;
      break;
    }
    if (names_.watched(folder)) break;  // it goes by another DOS name
    names_.forget(folder);
  }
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
  FolderNames::Pass pass(names_);
  std::optional<std::vector<std::string>> parts = components(dosDir);
  if (!parts) return std::nullopt;
  return walk(*parts, parts->size());
}

// A name to be written that the folder lacks is made under the host base
// behind its alias, else as DOS spells it, but never over a host file of
// that spelling that goes by another DOS name.
std::optional<fs::path> DosFiles::resolve(const std::string& dosName, bool forWriting, bool* missing,
                                          bool exclusive) const {
  FolderNames::Pass pass(names_);
  errno = ENOENT;
  std::optional<std::vector<std::string>> parts = components(dosName);
  if (!parts || parts->empty()) return std::nullopt;
  std::optional<fs::path> folder = walk(*parts, parts->size() - 1);
  if (!folder) return std::nullopt;
  // The name may come or go as others change the folder: looked up again
  // while its host spelling comes and goes, a few times at most.
  for (int tries = 0; tries < 3; ++tries) {
    fs::path absent;
    if (std::optional<fs::path> found = find(*folder, parts->back(), &absent, !exclusive)) return found;
    if (!forWriting) return std::nullopt;
    std::optional<std::string> host = aliasTarget(*folder, parts->back());
    if (host && host->empty()) break;  // the alias of a twin that makes no files
    if (!host) host = hostSpelling(parts->back());
    if (!host || host->find('/') != std::string::npos) return std::nullopt;
    fs::path made = *folder / *host;
    if (missing) *missing = true;
    if (made == absent || !hostHas(*folder, *host)) return made;
    if (missing) *missing = false;
    if (names_.watched(*folder)) break;
    names_.forget(*folder);
  }
  errno = EEXIST;
  return std::nullopt;
}

// With an output folder, the file goes there under the host name it would
// have beside the others of its DOS folder, which is never written.
std::optional<fs::path> DosFiles::written(const std::string& dosName, bool exclusive, bool* missing) const {
  if (config_.outputFolder.empty()) return resolve(dosName, true, missing, exclusive);
  std::optional<fs::path> beside = resolve(dosName, true);
  if (!beside) return std::nullopt;
  fs::path output = config_.outputFolder / beside->filename();
  if (missing) *missing = !Exists(output);
  return output;
}

namespace {

// An empty file read from memory: a marker says what it says by existing,
// so opening one costs no host file.
FILE* EmptyFile() {
  cookie_io_functions_t io{};
  io.read = [](void*, char*, size_t) -> ssize_t { return 0; };
  io.seek = [](void*, off64_t* offset, int) { return *offset == 0 ? 0 : -1; };
  return fopencookie(nullptr, "r", io);
}

}  // namespace

// The marker files exist as the machine's kind says, whatever drive C: holds.
FILE* DosFiles::openMarker(bool system, const std::string& mode) const {
  bool exists = system ? config_.kind == MachineKind::MobileGear : config_.kind == MachineKind::MobileGearRom;
  if (!exists || IsWriteMode(mode)) return nullptr;
  return EmptyFile();
}

// Parts of another length are told apart before any is folded.
bool DosFiles::isMarker(const std::vector<std::string>& parts, const std::vector<std::string>& marker) const {
  auto sameLength = [](const std::string& a, const std::string& b) { return a.size() == b.size(); };
  return std::equal(parts.begin(), parts.end(), marker.begin(), marker.end(), sameLength) &&
         std::equal(parts.begin(), parts.end(), marker.begin(), marker.end(),
                    [](const std::string& a, const std::string& b) { return FoldDosName(a) == FoldDosName(b); });
}

// A host file that a DOS name stands for; dosPart is the name's last part.
FILE* DosFiles::openHost(const fs::path& host, const std::string& dosName, const std::string& dosPart,
                         const std::string& mode, fs::path* hostPath, int* openedFd) {
  bool writing = IsWriteMode(mode);
  // An exclusive open that succeeds made the file, whatever was there a moment before.
  bool exclusive = mode.find('x') != std::string::npos;
  bool creating = writing && (exclusive || !Exists(host));
  std::optional<FolderNames::Change> change;
  if (creating) change.emplace(names_, host.parent_path());
  // A slow open, as on a slow disk, gives others the time to change the name.
  bool slow = config_.faults.slowOpen.count(++opens_) > 0;
  if (slow) std::this_thread::sleep_for(SlowOpenPause);
  struct stat made {};
  if (exclusive && watch_) watch_(host, Temporary::Creating, nullptr);
  auto written = exclusive ? std::make_shared<WrittenBytes>() : nullptr;
  int fd = OpenRegularFd(host, mode.c_str(), &made);
  if (fd >= 0 && written) written->device = made.st_dev, written->inode = made.st_ino;
  // A file read is read where the machine keeps its position, a small one
  // whole as it opens; a maker looks at its first bytes, which the program
  // then reads with no second read.
  std::string_view head;
  FILE* file = fd < 0 ? nullptr
               : writing ? FileOfFd(fd, mode.c_str(), written)
                         : ReadFile(fd, made.st_size, mode.c_str(), config_.fileMaker ? &head : nullptr);
  if (file && config_.fileMaker && !writing) {
    FILE* opened = file;
    file = MadeInstead(file, {dosName, mode, host, fd, head}, config_.fileMaker);
    if (file != opened) fd = -1;
  }
  if (!file) fd = -1;
  if (openedFd) *openedFd = fd;
  if (file && creating) change->added(host.filename().string(), DT_REG, dosPart);
  if (file && exclusive) temporaries_[host] = std::move(written);
  if (exclusive && watch_) watch_(host, file ? Temporary::Created : Temporary::Ended, file ? &made : nullptr);
  if (file && writing && !config_.faults.write.empty()) file = WithWriteFaults(file, writeFaults_);
  if (file && hostPath) *hostPath = host;
  if (slow) std::this_thread::sleep_for(SlowOpenPause);
  return file;
}

FILE* DosFiles::open(const std::string& dosName, const std::string& mode, fs::path* hostPath, int* fd) {
  FolderNames::Pass pass(names_);
  FILE* file = nullptr;
  bool writing = IsWriteMode(mode);
  std::optional<fs::path> handed;
  if (!writing && !handedOut_.first.empty() && handedOut_.first == dosName) handed = std::move(handedOut_.second);
  handedOut_.first.clear();
  std::optional<std::vector<std::string>> parts = components(dosName);
  bool system = parts && isMarker(*parts, systemMarker_);
  if (system || (parts && isMarker(*parts, romMarker_))) {
    file = openMarker(system, mode);
  } else {
    // The file a search just found is opened as it was found; one gone
    // since is looked up as any name is.
    if (handed && parts && !parts->empty()) file = openHost(*handed, dosName, parts->back(), mode, hostPath, fd);
    if (!file && (!handed || errno == ENOENT))
      if (std::optional<fs::path> host = writing ? written(dosName, mode.find('x') != std::string::npos)
                                                 : resolve(dosName, false))
        file = openHost(*host, dosName, parts->back(), mode, hostPath, fd);
  }
  int error = errno;  // the caller may ask why the open failed
  trace_.format("open %s %s %s", dosName.c_str(), mode.c_str(), file ? "ok" : "failed");
  errno = error;
  return file;
}

// A temporary file renamed or removed is no longer work in progress.
void DosFiles::ended(const fs::path& hostPath) {
  if (temporaries_.erase(hostPath) && watch_) watch_(hostPath, Temporary::Ended, nullptr);
}

// The target is looked up as an exclusive create's name is: a name the kept
// list lacks is renamed onto only while the host lacks it too. Where the
// host has it after all, someone changed the folder unseen: its list is
// read again, and the file there is replaced as any other.
int DosFiles::rename(const std::string& from, const std::string& to, fs::path* renamedTo) {
  FolderNames::Pass pass(names_);
  handedOut_.first.clear();
  std::optional<fs::path> source = config_.outputFolder.empty() ? resolve(from, false) : written(from);
  std::optional<std::vector<std::string>> fromParts = components(from), toParts = components(to);
  bool ok = false;
  for (bool exclusive : {true, false}) {
    bool targetMissing = false;
    std::optional<fs::path> target = written(to, exclusive, &targetMissing);
    if (!source || !target) break;
    bool unseen = false;
    {
      fs::path sourceFolder = source->parent_path(), targetFolder = target->parent_path();
      FolderNames::Change leaving(names_, sourceFolder);
      std::optional<FolderNames::Change> arriving;
      if (targetFolder != sourceFolder) arriving.emplace(names_, targetFolder);
      auto temporary = temporaries_.find(*source);
      const WrittenBytes* written = temporary == temporaries_.end() ? nullptr : temporary->second.get();
      ok = ReplaceFile(*source, *target, targetMissing, written);
      unseen = !ok && targetMissing && errno == EEXIST;
      if (ok) {
        leaving.removed(source->filename().string(), fromParts->back());
        (arriving ? *arriving : leaving).added(target->filename().string(), DT_REG, toParts->back());
        ended(*source);
        if (renamedTo) *renamedTo = *target;
      }
    }
    if (!unseen) break;
    names_.forget(target->parent_path());
  }
  trace_.format("rename %s %s %s", from.c_str(), to.c_str(), ok ? "ok" : "failed");
  return ok ? 0 : -1;
}

int DosFiles::remove(const std::string& dosName) {
  FolderNames::Pass pass(names_);
  handedOut_.first.clear();
  std::optional<fs::path> host = config_.outputFolder.empty() ? resolve(dosName, false) : written(dosName);
  std::error_code ec;
  bool ok = false;
  if (host && IsRegular(*host)) {
    FolderNames::Change change(names_, host->parent_path());
    ok = fs::remove(*host, ec) && !ec;
    if (ok) change.removed(host->filename().string(), components(dosName)->back());
    if (ok) ended(*host);
  }
  trace_.format("remove %s %s", dosName.c_str(), ok ? "ok" : "failed");
  return ok ? 0 : -1;
}

}  // namespace machine
