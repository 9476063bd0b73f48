// Where each picture argument is run, worked out before the first run as a
// shell expands a glob before its loop. Every run stays one the handheld
// could make: drive C:, 8.3 names, 79 characters. An argument below drive C:
// whose DOS path fits goes as that path; any other file or pattern is run
// with its own folder as drive C:. A folder stands for the pictures in it,
// and a pattern whose DOS matches would leave out a file that its own name
// matches is matched against the files' own names, each match a file of its
// own.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/host_paths.h"
#include "host/picture_names.h"
#include "host/picture_runs.h"
#include "machine/dir_search.h"
#include "machine/machine.h"

namespace host {

class PicturePlaces {
 public:
  // shows: whether a file of a folder is one the host can show.
  using Shows = std::function<bool(const std::filesystem::path& hostFile, std::string_view dosName)>;

  PicturePlaces(const machine::DosFiles& files, const machine::DirSearch& search, std::filesystem::path driveC,
                bool utf8, Shows shows);

  // Adds the runs of one argument; false, adding none, when it names no
  // file and cannot be written in code page 932.
  bool runsOf(const std::string& argument, PictureRuns& runs);

 private:
  // A host folder, and its path below drive C: when it lies there.
  struct Place {
    std::filesystem::path folder;
    std::optional<std::filesystem::path> below;
    bool absolute = false;  // named by an absolute path: its DOS path begins at the root
  };

  Place placeOf(const std::filesystem::path& folder, const std::filesystem::path& given) const;
  PictureNames& namesAt(const std::filesystem::path& drive);
  PictureRun placed(const Place& place, const std::string& name, const std::string& argument);
  std::optional<PictureRun> fileRun(const Place& place, const std::string& hostName, const std::string& argument);
  PictureRun patternRun(const Place& place, const std::string& pattern, const std::string& argument);
  void folderRuns(const Place& place, const std::string& argument, PictureRuns& runs);
  void patternRuns(const Place& place, const std::string& pattern, const std::optional<std::string>& spelled,
                   const std::string& argument, PictureRuns& runs);
  bool asWritten(const std::string& argument, PictureRuns& runs);

  const machine::DosFiles& files_;
  const machine::DirSearch& search_;
  std::filesystem::path driveC_;
  std::filesystem::path canonicalDriveC_;
  bool utf8_;
  Shows shows_;
  std::map<std::filesystem::path, PictureNames> names_;  // one for each folder that is a drive C:
};

// How many files the runs will open, MGG files included, each run's drive C:
// set in turn and the machine's put back after; the host files they will
// open as pictures, in order, into `pictures` when given.
size_t ForeseeRuns(machine::Machine& handheld, const PictureRuns& runs, HostPaths* pictures);

}  // namespace host
