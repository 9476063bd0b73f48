// DOS files over a host folder: drive C: is the folder behind it, "\" and "/"
// separate folders, and every visible host name has one DOS name, its own or
// an alias, found without regard to letter case (folder_names.h). A new
// file under an alias is created under the host base name behind it. Files
// open only when they are ordinary files, and no open can block. The files
// the program writes may go to an output folder instead. The handheld's two
// marker files belong to the emulated system.
#pragma once

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "machine/faulty_file.h"
#include "machine/folder_names.h"
#include "machine/machine_config.h"
#include "machine/trace.h"
#include "machine/written_file.h"

namespace machine {

// An ordinary file of a host folder: its DOS name and its host name.
struct FolderFile {
  std::string dosName;
  std::string hostName;
};

// One entry of a host folder as DOS sees it.
struct DosEntry {
  std::string dosName;  // code page 932, as the host spells it or its alias
  std::filesystem::path hostPath;
  bool regular = false;
};

class DosFiles {
 public:
  DosFiles(const MachineConfig& config, const Trace& trace);
  DosFiles(const DosFiles&) = delete;
  DosFiles& operator=(const DosFiles&) = delete;

  // Modes as the standard library's ("rb", "wb", "wbx", "r+b", "a"); errno tells why an open failed.
  // hostPath, when given, takes the host file that opened, and fd its
  // descriptor (-1 for a file that has none), whose position a reader must
  // leave alone.
  FILE* open(const std::string& dosName, const std::string& mode, std::filesystem::path* hostPath = nullptr,
             int* fd = nullptr);
  // Replacing a file keeps its mode and, where the host allows, its owner; a
  // file without any write permission is not replaced.
  // renamedTo, when given, takes the host path the file now has.
  int rename(const std::string& from, const std::string& to, std::filesystem::path* renamedTo = nullptr);
  int remove(const std::string& dosName);

  // Told of each file the program creates for itself alone (mode "x"), its
  // work in progress: Creating just before the create, then Created with the
  // status of the file made, or Ended when the create failed or once the file
  // is renamed or removed.
  enum class Temporary { Creating, Created, Ended };
  using TemporaryWatch =
      std::function<void(const std::filesystem::path& hostPath, Temporary stage, const struct stat* made)>;
  void watchTemporaries(TemporaryWatch watch) { watch_ = std::move(watch); }

  // The host folder of a DOS directory part ("c:\pics\", "pics/", ""), if it exists.
  std::optional<std::filesystem::path> folder(const std::string& dosDir) const;
  // Every entry of a host folder with its DOS name; hidden (dot) names left out.
  std::vector<DosEntry> list(const std::filesystem::path& hostFolder) const;
  // Whether a host folder's kept list has a name as an ordinary file (its
  // kind as the folder's read told it), which is then not looked at.
  bool listedRegular(const std::filesystem::path& hostFolder, const std::string& hostName) const;
  // The DOS name of one host file, if its folder shows it.
  std::optional<std::string> dosName(const std::filesystem::path& hostFile) const;
  // The host folder's ordinary files whose DOS names a test accepts, handed
  // to take one by one (the names last only for the call), or collected.
  void eachRegularFile(const std::filesystem::path& hostFolder, const std::function<bool(std::string_view)>& accept,
                       const std::function<void(std::string_view dosName, std::string_view hostName)>& take) const;
  std::vector<FolderFile> regularFiles(const std::filesystem::path& hostFolder,
                                       const std::function<bool(std::string_view)>& accept) const;
  // The host folder's ordinary file of one DOS name (letter case ignored), found by that name.
  std::optional<FolderFile> regularFile(const std::filesystem::path& hostFolder, const std::string& dosName) const;
  // A search has just handed out dosName (as the program will name it, its
  // folder part included) for the host file hostPath: the next open, if it
  // is of that name for reading, opens that file without looking the name
  // up again. Any other open, or any change, forgets it.
  void handedOut(std::string dosName, std::filesystem::path hostPath) const {
    handedOut_ = {std::move(dosName), std::move(hostPath)};
  }
  // One look at each folder for the lookups made while it lasts (a search
  // and the first name it hands out, say).
  FolderNames::Pass pass() const { return FolderNames::Pass(names_); }
  // Others change the folders only in names this machine never looks up
  // (folder_names.h).
  void keepLists() { names_.keepLists(); }
  // Every visible name of a host folder with its kind, as its kept list holds it.
  void eachHostName(const std::filesystem::path& hostFolder,
                    const std::function<void(const FolderNames::HostName&)>& take) const;
  // A host folder's names as another process read them (FolderNames::adopt).
  void adopt(const std::filesystem::path& hostFolder, const FolderNames::HostNames& names) {
    names_.adopt(hostFolder, names);
  }
  // The host path of a DOS name; for writing, a missing last component is
  // named after the host base behind its alias, else as DOS spells it.
  // missing, when given, tells whether the host path was just seen not to exist.
  // exclusive: for a create that fails if the host has the name as spelled,
  // which the host is then not asked first.
  std::optional<std::filesystem::path> resolve(const std::string& dosName, bool forWriting,
                                               bool* missing = nullptr, bool exclusive = false) const;

 private:
  // The host path of a file the program writes (or renames or removes: its own).
  std::optional<std::filesystem::path> written(const std::string& dosName, bool exclusive = false,
                                               bool* missing = nullptr) const;
  std::optional<std::vector<std::string>> components(const std::string& dosName) const;
  std::optional<std::filesystem::path> walk(const std::vector<std::string>& parts, size_t count) const;
  // absent, when given, takes the host path of the name as spelled when the
  // host was just seen to lack it.
  // askHost: whether a name the kept list lacks is looked for on the host.
  std::optional<std::filesystem::path> find(const std::filesystem::path& folder, const std::string& dosPart,
                                            std::filesystem::path* absent = nullptr, bool askHost = true) const;
  bool hostHas(const std::filesystem::path& folder, const std::string& hostName) const;
  std::optional<std::string> aliasTarget(const std::filesystem::path& folder, const std::string& dosPart) const;
  std::optional<std::string> hostSpelling(const std::string& dosPart) const;
  std::optional<std::string> dosSpelling(const std::string& hostName) const;
  // Whether the components are those of a marker file (platform/handheld.h), in either case.
  bool isMarker(const std::vector<std::string>& parts, const std::vector<std::string>& marker) const;
  // system: the marker of the handheld's DOS, else that of its DOS in ROM.
  FILE* openMarker(bool system, const std::string& mode) const;
  FILE* openHost(const std::filesystem::path& host, const std::string& dosName, const std::string& dosPart,
                 const std::string& mode, std::filesystem::path* hostPath, int* fd);
  void ended(const std::filesystem::path& hostPath);
  bool isRegular(const std::filesystem::path& hostFolder, const FolderNames::Entry& entry) const;

  const MachineConfig& config_;
  const Trace& trace_;
  WriteFaults writeFaults_;
  mutable FolderNames names_;  // kept between lookups, which change nothing a caller sees
  TemporaryWatch watch_;
  mutable std::pair<std::string, std::filesystem::path> handedOut_;  // the last name a search handed out
  unsigned opens_ = 0;  // of host files, for the slow-open fault
  // The files made for the program alone, with what it wrote to them.
  std::map<std::filesystem::path, std::shared_ptr<WrittenBytes>> temporaries_;
  std::vector<std::string> systemMarker_, romMarker_;  // the marker files' components
};

}  // namespace machine
