/*
 * Works out which runs must stay together because one may write what another reads or lists, and
 * cuts the list of runs to suit. TiedRuns resolves each run's name on the machine and reports the
 * files to Footprints, which keeps just the first and last run for each place and folder. Its
 * ties() turns overlaps into one flag per pair of neighbours: tied[i] binds run i to run i + 1.
 * CutRuns then ends no chunk at a set flag.
 */
#include "host/run_ties.h"

#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>

#include "host/watch/picture_opens.h"
#include "machine/folder_names.h"
#include "machine/wildcard.h"

namespace host {

namespace fs = std::filesystem;

namespace {

using FolderId = std::pair<dev_t, ino_t>;

// The first and last run that touch a place.
struct Span {
  // A span has to start as {run, run}: taking run 5 into a default one would leave first at 0.
  size_t first = 0;
  size_t last = 0;
  bool written = false;
  void take(size_t run) {
    first = std::min(first, run);
    last = std::max(last, run);
  }
};

// The picture a run reads and the MGG file it writes are noted under the same base, so a file
// name's other parts play no role in the comparison.
struct Place {
  FolderId folder;
  std::string base;  // ASCII letters folded
  bool operator==(const Place&) const = default;
};

struct PlaceHash {
  size_t operator()(const Place& place) const {
    return std::hash<std::string>()(place.base) ^ (std::hash<ino_t>()(place.folder.second) * 31) ^
           std::hash<dev_t>()(place.folder.first);
  }
};

std::string FoldedBase(const std::string& hostName) {
  std::string base = machine::HostBaseOf(hostName);
  for (char& c : base)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return base;
}

// The name part of a DOS path, as the search reads it.
std::string NamePart(const std::string& dosPath) {
  size_t at = dosPath.find_last_of("\\/:");
  return at == std::string::npos ? dosPath : dosPath.substr(at + 1);
}

// Whether a pattern may match a file a run writes: an MGG file, or its
// temporary file ($$$, $01 to $99), of any base.
bool MayMatchWritten(const std::string& pattern) {
  // Only the extension decides, since the written file's base can be anything: "*.M*" may match
  // X.MGG. A pattern without a dot counts as a match, which at worst ties runs needlessly.
  std::string name = NamePart(pattern);
  size_t dot = name.rfind('.');
  if (dot == std::string::npos) return true;
  machine::DosPattern extension("*" + name.substr(dot));
  if (extension.matches("X.MGG") || extension.matches("X.$$$")) return true;
  for (int n = 1; n <= 99; ++n)
    if (extension.matches("X.$" + std::string(1, static_cast<char>('0' + n / 10)) + static_cast<char>('0' + n % 10)))
      return true;
  return false;
}

class Footprints {
 public:
  // With N runs, cover_ has N + 1 entries, from which ties() derives the N - 1 flags between
  // neighbours.
  Footprints(size_t runs, const TieSettings& settings) : cover_(runs + 1, 0), settings_(settings) {
    if (!settings.outputFolder.empty()) output_ = folderOf(settings.outputFolder);
  }

  // A picture the run reads, and writes the MGG file of when it is saved.
  void picture(size_t run, const fs::path& file, bool saved) {
    fs::path parent = file.parent_path();
    std::optional<FolderId> folder = folderOf(parent);
    std::string base = FoldedBase(file.filename().string());
    if (folder) touch(run, Place{*folder, base}, false);
    if (folder && folder == output_) take(listers_, *folder, run);  // its names change with every new base
    if (!saved || !settings_.saving) return;
    // Without an output folder the MGG file goes beside its picture, so the place just read is
    // touched again, now as written.
    std::optional<FolderId> into = settings_.outputFolder.empty() ? folder : output_;
    if (!into) return;
    touch(run, Place{*into, base}, true);
    // The folder is listed once, at its first writer, under the path that run used.
    if (take(writers_, *into, run))
      written_.push_back(!settings_.outputFolder.empty() ? settings_.outputFolder : parent.empty() ? "." : parent);
  }
  // A search of a folder whose matches may include what others write.
  void listing(size_t run, const fs::path& folder) {
    if (std::optional<FolderId> id = folderOf(folder)) take(listers_, *id, run);
  }

  // To be called once, after the last picture() and listing(): it adds to cover_ and moves
  // written_ out.
  Ties ties() {
    for (const auto& [place, span] : places_) {
      if (span.written) cover(span.first, span.last);
      tieStems(place, span);
    }
    // A folder both listed and written binds all runs from the earliest to the latest of either
    // kind: listed by run 2 and written by runs 5 and 9, it ties 2 to 9.
    for (const auto& [folder, listed] : listers_) {
      auto written = writers_.find(folder);
      if (written != writers_.end())
        cover(std::min(listed.first, written->second.first), std::max(listed.last, written->second.last));
    }
    Ties ties{std::vector<bool>(cover_.size() > 1 ? cover_.size() - 2 : 0), std::move(written_), {}, {}};
    int depth = 0;
    // The running sum is the number of spans open between run i and the next. A cover(1, 3) alone
    // sets tied[1] and tied[2], keeping runs 1, 2 and 3 together.
    for (size_t i = 0; i < ties.tied.size(); ++i) ties.tied[i] = (depth += cover_[i]) > 0;
    return ties;
  }

 private:
  // Device and inode identify a folder, so two spellings of its path or a symbolic link to it
  // compare equal. The answer is kept per spelling, a failed stat included.
  std::optional<FolderId> folderOf(const fs::path& folder) {
    std::string key = folder.empty() ? "." : folder.native();
    auto known = folders_.find(key);
    if (known != folders_.end()) return known->second;
    struct stat facts {};
    std::optional<FolderId> id;
    if (stat(key.c_str(), &facts) == 0) id = FolderId{facts.st_dev, facts.st_ino};
    return folders_.emplace(key, id).first->second;
  }
  void touch(size_t run, const Place& place, bool writes) {
    auto [span, added] = places_.try_emplace(place, Span{run, run, writes});
    span->second.take(run);
    // Once written by one run, the place stays written, whatever later runs do with it.
    span->second.written |= writes;
  }
  // A base "X.Y" and the base "X" of the same folder, one of them written.
  void tieStems(const Place& place, const Span& span) {
    // Tries the part before each dot: "A.B.C" looks up "A" and then "A.B".
    for (size_t dot = place.base.find('.'); dot != std::string::npos; dot = place.base.find('.', dot + 1)) {
      auto shorter = places_.find(Place{place.folder, place.base.substr(0, dot)});
      if (shorter != places_.end() && (span.written || shorter->second.written))
        cover(std::min(span.first, shorter->second.first), std::max(span.last, shorter->second.last));
    }
  }
  // True for the folder's first run.
  static bool take(std::map<FolderId, Span>& spans, const FolderId& folder, size_t run) {
    auto [span, added] = spans.try_emplace(folder, Span{run, run, false});
    span->second.take(run);
    return added;
  }
  // Runs first to last go together.
  void cover(size_t first, size_t last) {
    // A span within one run needs no tie. Otherwise the count falls again at last, so the pair of
    // last and its follower is not bound by this span.
    if (first >= last) return;
    ++cover_[first];
    --cover_[last];
  }

  std::vector<int> cover_;
  TieSettings settings_;
  std::optional<FolderId> output_;
  std::unordered_map<std::string, std::optional<FolderId>> folders_;
  std::unordered_map<Place, Span, PlaceHash> places_;
  std::map<FolderId, Span> writers_;
  std::map<FolderId, Span> listers_;
  std::vector<fs::path> written_;
};

bool IsPattern(const std::string& dosName) { return dosName.find_first_of("*?") != std::string::npos; }

}  // namespace

// Runs nothing, but leaves the machine's drive C: at that of the last run without a problem, so
// whoever runs a picture next must set it again.
Ties TiedRuns(machine::Machine& handheld, const PictureRuns& runs, const TieSettings& settings) {
  machine::FolderNames::Pass pass = handheld.files().pass();  // one look at each folder for them all
  Footprints prints(runs.size(), settings);
  std::vector<size_t> opens(runs.size());
  HostPaths pictures;
  for (size_t i = 0; i < runs.size(); ++i) {
    PictureRun run = runs[i];
    // Such a run opens nothing: its count stays 0 and it adds no ties.
    if (!run.problem.empty()) continue;
    handheld.setDriveC(run.driveC);
    if (IsPattern(run.programName)) {
      fs::path folder;
      uint16_t error = 0;
      for (machine::FoundFile found : handheld.search().matches(run.programName, folder, error)) {
        bool picture = OpensPicture(found.dosName, "rb");
        prints.picture(i, folder / found.hostName, picture);
        if (picture) pictures.push_back(folder / found.hostName);
        // Every match counts as an open, picture or not, while the pictures list takes pictures
        // alone.
        ++opens[i];
      }
      if (!folder.empty() && MayMatchWritten(run.programName)) prints.listing(i, folder);
      continue;
    }
    opens[i] = 1;
    bool picture = OpensPicture(run.programName, "rb");
    std::optional<fs::path> file = handheld.files().resolve(run.programName, false);
    if (file && picture) pictures.push_back(*file);
    // A file not there yet may be one an earlier run writes.
    if (!file) file = handheld.files().resolve(run.programName, true);
    // Its place is noted even when the file does not exist yet, which ties this run to the one
    // that writes it; the pictures list above has only files already there.
    if (file) prints.picture(i, *file, picture);
  }
  Ties ties = prints.ties();
  ties.opens = std::move(opens);
  ties.pictures = std::move(pictures);
  return ties;
}

// Chunks grow to size runs and beyond it while a tie holds. With tied {0, 1, 0, 0} and size 2, the
// five runs become {0, 3} and {3, 2}. There must be at least one run, as an empty tied stands for
// exactly one.
std::vector<RunChunk> CutRuns(const std::vector<bool>& tied, size_t size) {
  std::vector<RunChunk> chunks;
  size_t runs = tied.size() + 1, first = 0;
  for (size_t i = 0; i < runs; ++i) {
    // The last run closes its chunk however short it is, and testing for it first keeps tied[i]
    // within range.
    if (i + 1 < runs && (tied[i] || i + 1 - first < size)) continue;
    chunks.push_back(RunChunk{first, i + 1 - first});
    first = i + 1;
  }
  return chunks;
}

}  // namespace host
