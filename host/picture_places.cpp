#include "host/picture_places.h"

#include <fnmatch.h>

#include <system_error>

#include "host/codepage.h"
#include "host/watch/picture_opens.h"
#include "machine/dos_names.h"
#include "machine/wildcard.h"

namespace host {

namespace fs = std::filesystem;

namespace {

constexpr size_t MaxDosPath = 79;
constexpr size_t LongestName = 12;  // of an 8.3 name, the longest a search hands out

bool HasWildcard(std::string_view text) { return text.find_first_of("*?") != std::string_view::npos; }

// A pattern the program's search reads as DOS does: 8.3 fields, its
// wildcards counted as letters. Neither "*" nor "?" is ever a second byte.
bool IsDosPattern(std::string cp932) {
  for (char& c : cp932)
    if (c == '*' || c == '?') c = '_';
  return machine::IsValidShortName(cp932);
}

// Whether a name has an extension, without which the program adds ".bmp".
bool HasExtension(std::string_view name) { return name.find('.') != std::string_view::npos; }

std::string WithExtension(const std::string& name) { return HasExtension(name) ? name : name + ".bmp"; }

std::string Shown(const fs::path& path) {
  fs::path normal = path.lexically_normal();
  return normal.empty() ? path.string() : normal.string();
}

// A relative path's parts with "." and empty ones dropped; nullopt when it
// climbs out with "..".
std::optional<fs::path> Descending(const fs::path& relative) {
  fs::path parts;
  for (const fs::path& part : relative.lexically_normal()) {
    if (part == "..") return std::nullopt;
    if (part != "." && !part.empty()) parts /= part;
  }
  return parts;
}

}  // namespace

PicturePlaces::PicturePlaces(const machine::DosFiles& files, const machine::DirSearch& search, fs::path driveC,
                             bool utf8, Shows shows)
    : files_(files), search_(search), driveC_(std::move(driveC)), utf8_(utf8), shows_(std::move(shows)) {
  std::error_code ec;
  canonicalDriveC_ = fs::weakly_canonical(fs::absolute(driveC_, ec), ec);
}

PictureNames& PicturePlaces::namesAt(const fs::path& drive) {
  return names_.try_emplace(drive, files_, drive, utf8_).first->second;
}

PicturePlaces::Place PicturePlaces::placeOf(const fs::path& folder, const fs::path& given) const {
  Place place{fs::path(Shown(folder)), std::nullopt, given.is_absolute()};
  place.below = Descending(place.absolute ? given.lexically_normal().lexically_relative(canonicalDriveC_) : given);
  return place;
}

// The run with drive C: as it is when the folder lies below it and its DOS
// path leaves room for any 8.3 name; else with the folder as drive C:.
PictureRun PicturePlaces::placed(const Place& place, const std::string& name, const std::string& argument) {
  if (place.below) {
    std::optional<std::string> folder = namesAt(driveC_).dosPath(*place.below);
    if (folder && folder->size() + 1 + LongestName <= MaxDosPath) {
      std::string path = folder->empty() ? name : *folder + "\\" + name;
      return PictureRun{driveC_, place.absolute ? "\\" + path : path, argument, ""};
    }
  }
  return PictureRun{place.folder, name, argument, ""};
}

std::optional<PictureRun> PicturePlaces::fileRun(const Place& place, const std::string& hostName,
                                                 const std::string& argument) {
  std::optional<std::string> name = namesAt(place.folder).dosPath(fs::path(hostName));
  if (!name) return std::nullopt;
  return placed(place, *name, argument);
}

PictureRun PicturePlaces::patternRun(const Place& place, const std::string& pattern,
                                                    const std::string& argument) {
  PictureRun run = placed(place, pattern, argument);
  // Below drive C:, with 8.3 folder names as written, it goes as written.
  if (place.below && run.driveC == driveC_ && !place.absolute) {
    bool aliased = false;
    namesAt(driveC_).dosPath(*place.below, &aliased);
    std::optional<std::string> written = utf8_ ? ToCp932(argument) : argument;
    if (!aliased && written && fs::path(argument).parent_path() == *place.below) run.programName = *written;
  }
  return run;
}

void PicturePlaces::folderRuns(const Place& place, const std::string& argument, PictureRuns& runs) {
  size_t before = runs.size();
  for (machine::FoundFile file : search_.filesOf(place.folder)) {
    if (!HasExtension(file.dosName) || !shows_(place.folder / file.hostName, file.dosName)) continue;
    if (std::optional<PictureRun> run = fileRun(place, std::string(file.hostName), Shown(place.folder / file.hostName)))
      runs.push_back(*run);
  }
  if (runs.size() == before) runs.push_back({{}, {}, argument, argument + ": a folder with no pictures in it"});
}

// A DOS pattern is the program's to match when its matches among the 8.3
// names and aliases take in every file whose own name matches it, as the
// shell matches, letters folded; else those files are matched by pexlo.
void PicturePlaces::patternRuns(const Place& place, const std::string& pattern,
                                const std::optional<std::string>& spelled, const std::string& argument,
                                PictureRuns& runs) {
  std::optional<machine::DosPattern> dos;
  if (spelled && IsDosPattern(*spelled)) dos.emplace(WithExtension(*spelled));
  std::string own = WithExtension(pattern);
  std::vector<size_t> matched;
  machine::FoundFiles files = search_.filesOf(place.folder);
  bool dosTakesAll = dos.has_value();
  for (size_t i = 0; i < files.size(); ++i) {
    if (fnmatch(own.c_str(), std::string(files.hostName(i)).c_str(), FNM_CASEFOLD | FNM_PERIOD) != 0) continue;
    matched.push_back(i);
    if (dos && !dos->matches(files.dosName(i))) dosTakesAll = false;
  }
  if (dosTakesAll) {
    runs.push_back(patternRun(place, *spelled, argument));
    return;
  }
  size_t before = runs.size();
  for (size_t i : matched)
    if (std::optional<PictureRun> run =
            fileRun(place, std::string(files.hostName(i)), Shown(place.folder / files.hostName(i))))
      runs.push_back(*run);
  if (runs.size() == before) runs.push_back({{}, {}, argument, argument + ": no file matches"});
}

bool PicturePlaces::asWritten(const std::string& argument, PictureRuns& runs) {
  std::optional<std::string> name = namesAt(driveC_).programName(argument);
  if (!name) return false;
  runs.push_back({driveC_, *name, argument, ""});
  return true;
}

bool PicturePlaces::runsOf(const std::string& argument, PictureRuns& runs) {
  // A DOS path ("pics\a.bmp", "c:a") is the program's to read.
  if (argument.empty() || argument.find('\\') != std::string::npos || (argument.size() > 1 && argument[1] == ':'))
    return asWritten(argument, runs);
  fs::path given(argument);
  fs::path host = given.is_absolute() ? given : driveC_ / given;
  std::string last = given.filename().string();
  bool pattern = HasWildcard(last);
  std::error_code ec;
  // One look at the file named, unless its folder's list has it as an
  // ordinary file; its folder is looked at only when it is missing.
  fs::file_status status;
  if (!pattern && files_.listedRegular(host.parent_path(), last))
    status = fs::file_status(fs::file_type::regular);
  else if (!pattern)
    status = fs::status(host, ec);
  if (fs::is_directory(status)) {
    folderRuns(placeOf(host, given), argument, runs);
    return true;
  }
  fs::path folder = host.parent_path();
  if (last.empty() || HasWildcard(folder.string()) || (!fs::exists(status) && !fs::is_directory(folder, ec)))
    return asWritten(argument, runs);
  Place place = placeOf(folder, given.parent_path());
  std::optional<std::string> spelled = utf8_ ? ToCp932(last) : last;
  if (pattern) {
    patternRuns(place, last, spelled, argument, runs);
    return true;
  }
  std::optional<PictureRun> run;
  if (fs::exists(status)) {
    run = fileRun(place, last, argument);
  } else if (spelled) {
    // The program finds it missing, or adds ".bmp" to a name without an
    // extension: below drive C: it reads the name as written.
    run = placed(place, *spelled, argument);
    if (run->driveC == driveC_) return asWritten(argument, runs);
  }
  if (!run) return asWritten(argument, runs);
  runs.push_back(*run);
  return true;
}

size_t ForeseeRuns(machine::Machine& handheld, const PictureRuns& runs, HostPaths* pictures) {
  machine::FolderNames::Pass pass = handheld.files().pass();  // one look at each folder for them all
  fs::path driveC = handheld.config().driveC;
  size_t count = 0;
  for (size_t i = 0; i < runs.size(); ++i) {
    PictureRun run = runs[i];
    if (!run.problem.empty()) continue;
    handheld.setDriveC(run.driveC);
    if (run.programName.find_first_of("*?") == std::string::npos) {
      ++count;
      if (!pictures || !OpensPicture(run.programName, "rb")) continue;
      if (std::optional<fs::path> file = handheld.files().resolve(run.programName, false)) pictures->push_back(*file);
      continue;
    }
    fs::path folder;
    uint16_t error = 0;
    for (machine::FoundFile found : handheld.search().matches(run.programName, folder, error)) {
      ++count;
      if (pictures && OpensPicture(found.dosName, "rb")) pictures->push_back(folder / found.hostName);
    }
  }
  handheld.setDriveC(std::move(driveC));
  if (pictures) pictures->shrink_to_fit();  // kept while the runs last
  return count;
}

}  // namespace host
