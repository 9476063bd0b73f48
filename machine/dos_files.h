// DOS files over a host folder: drive C: is the folder behind it, "\" and "/"
// separate folders, names are tried as spelled, then without regard to letter
// case, then as the short aliases of host names that are not 8.3 names. The
// handheld's two marker files belong to the emulated system.
#pragma once

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "machine/faulty_file.h"
#include "machine/folder_names.h"
#include "machine/machine_config.h"
#include "machine/trace.h"

namespace machine {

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

  FILE* open(const std::string& dosName, const std::string& mode);
  int rename(const std::string& from, const std::string& to);
  int remove(const std::string& dosName);

  // The host folder of a DOS directory part ("c:\pics\", "pics/", ""), if it exists.
  std::optional<std::filesystem::path> folder(const std::string& dosDir) const;
  // Every entry of a host folder with its DOS name; hidden (dot) names left out.
  std::vector<DosEntry> list(const std::filesystem::path& hostFolder) const;
  // The host path of a DOS name; for writing, a missing last component is
  // named as DOS spelled it.
  std::optional<std::filesystem::path> resolve(const std::string& dosName, bool forWriting) const;

 private:
  std::optional<std::vector<std::string>> components(const std::string& dosName) const;
  std::optional<std::filesystem::path> walk(const std::vector<std::string>& parts, size_t count) const;
  std::optional<std::filesystem::path> find(const std::filesystem::path& folder,
                                            const std::string& dosPart) const;
  std::optional<std::string> hostSpelling(const std::string& dosPart) const;
  std::optional<std::string> dosSpelling(const std::string& hostName) const;
  FILE* openMarker(const std::vector<std::string>& parts, const std::string& mode) const;

  const MachineConfig& config_;
  const Trace& trace_;
  WriteFaults writeFaults_;
  mutable FolderNames names_;  // kept between lookups, which change nothing a caller sees
};

}  // namespace machine
