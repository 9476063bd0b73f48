/*
 * Follows one picture at a time through the machine's events: a search finds a name, opening it
 * fills picture_, and what happens to its temporary file settles the save. The picture is closed
 * when the next one opens or the run ends. beginRun must come before a run's events and endRun
 * after them. The search state and picture_ start anew with each run, while failed_ and saved_ are
 * kept from run to run.
 */
#include "host/watch/outcomes.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <utility>

#include "host/codepage.h"
#include "host/watch/picture_check.h"
#include "host/watch/picture_opens.h"
#include "host/watch/shown_picture.h"
#include "platform/handheld.h"

namespace host {

namespace fs = std::filesystem;

namespace {

// A "+" counts too: "r+b" may write, "rb" may not.
bool IsWriteMode(const std::string& mode) { return mode.find_first_of("wa+") != std::string::npos; }

// The program's look for the marker files, which are no pictures.
bool IsMarker(const std::string& dosName) { return dosName == SystemMarkerName || dosName == RomMarkerName; }

// The directory part of a DOS path, as the program splits it: up to the
// last "\", else the last ":".
std::string DirectoryPart(const std::string& path) {
  // The separator is kept, so that a found name can be put right behind it: "C:\PICS\*.BMP" gives
  // "C:\PICS\", "A:X.BMP" gives "A:" and "X.BMP" gives nothing.
  size_t at = path.find_last_of('\\');
  if (at == std::string::npos) at = path.find_last_of(':');
  return at == std::string::npos ? "" : path.substr(0, at + 1);
}

std::string Reason(int error, const char* otherwise) { return error ? std::strerror(error) : otherwise; }

}  // namespace

void Outcomes::beginRun(const std::string& argument) {
  argument_ = argument;
  searched_ = false;
  lastSearchError_ = 0;
  found_.reset();
  picture_.reset();
}

void Outcomes::endRun() {
  // The last picture has no later open to close it, and the last found name no later search to
  // report it, so both are done here.
  finishPicture();
  checkSkipped();
  // Without a search the program never looked for the argument, and no event has told why: the
  // machine's kind decides which reason is given.
  if (searched_) return;
  const machine::MachineKind kind = handheld_.config().kind;
  if (kind != machine::MachineKind::MobileGear && kind != machine::MachineKind::MobileGearRom) {
    fail(argument_ + ": not shown: the program runs only on the handheld (see --machine)");
  } else {
    fail(argument_ + ": the name is too long for the handheld (8.3 names, 79 characters in all)");
  }
}

void Outcomes::fail(const std::string& text) {
  // Set even when quiet, which silences the line but not the failure.
  failed_ = true;
  if (!settings_.quiet) messages_.say(text);
}

std::string Outcomes::hostNameOf(const std::string& dosName) const {
  // A name that resolves to no host file is shown as the DOS name itself, converted when the
  // output is UTF-8.
  if (std::optional<fs::path> host = handheld_.files().resolve(dosName, false)) return shownPath(*host);
  return settings_.utf8 ? Cp932ToUtf8Lossy(dosName) : dosName;
}

std::string Outcomes::shownPath(const fs::path& host) {
  // Only the spelling is tidied, without a look at the disk: "./a/../b.bmp" becomes "b.bmp".
  fs::path shown = host.lexically_normal();
  return shown.empty() ? host.string() : shown.string();
}

std::string Outcomes::noMatch() const {
  if (argument_.empty()) return "no picture given";
  bool pattern = argument_.find_first_of("*?") != std::string::npos;
  std::error_code ec;
  // With ec, a path that cannot be looked at counts as no folder instead of throwing.
  if (!pattern && fs::is_directory(fs::path(handheld_.config().driveC) / argument_, ec))
    return argument_ + ": a folder, not a picture file";
  return argument_ + (pattern ? ": no file matches" : ": not found");
}

void Outcomes::searched(const std::string& pattern, uint16_t error, const std::string& found) {
  // Must come before found_ takes the new name: a name still there was found by the search before
  // and never opened.
  checkSkipped();
  if (settings_.sheet) settings_.sheet->capture();  // the program goes on from the picture shown
  // A pattern comes with the search that starts a run's listing; an empty one goes on with it, so
  // an error there is the end of the list and no failure.
  if (!pattern.empty()) {
    searched_ = true;
    patternDir_ = DirectoryPart(pattern);
    if (error != 0) fail(noMatch());
  }
  // A list read to its end leaves an error here; a last value of 0 is what endedByEsc takes for
  // Esc.
  lastSearchError_ = error;
  if (error == 0) found_ = found;
}

// A found name the program went past without opening: its path is too long.
void Outcomes::checkSkipped() {
  if (!found_) return;
  std::string name = patternDir_ + *found_;
  found_.reset();
  fail(hostNameOf(name) + ": not shown: its path is too long for the handheld (79 characters at most)");
}

void Outcomes::opened(const std::string& dosName, const std::string& mode, int error, const Opened* file) {
  bool ok = file != nullptr;
  if (IsWriteMode(mode)) {
    // Only an opened, accepted picture that is not itself an MGG file can have a save under way;
    // other writes are not its concern.
    if (!picture_ || !picture_->opened || picture_->refused || picture_->mgg) return;
    if (ok) {
      picture_->temp = dosName;
    } else if (error == EEXIST) {
      picture_->tempTaken = true;  // the program tries the next name
    } else {
      saveFailed(Reason(error, "the file cannot be created"));
    }
    return;
  }
  // Must return before finishPicture, or a look for a marker would close the picture in hand and
  // forget the found name.
  if (IsMarker(dosName)) return;
  finishPicture();
  found_.reset();
  picture_ = Picture();
  picture_->dosName = dosName;
  picture_->hostName = ok ? shownPath(file->hostPath) : hostNameOf(dosName);
  if (ok) picture_->hostPath = file->hostPath;
  picture_->mgg = IsMggName(dosName);
  picture_->opened = ok;
  if (ok && settings_.sheet) picture_->shownName = ShownName(handheld_, file->hostPath);
  if (!ok) {
    fail(picture_->hostName + (error == ENOENT || error == 0 ? ": not found" : ": cannot be read: " + Reason(error, "")));
    return;
  }
  // The open succeeded, but the headers may still rule the picture out; a refused one is neither
  // saved nor put on the contact sheet.
  std::string refusal = refusalOf(*picture_, file->fd);
  picture_->refused = !refusal.empty();
  if (picture_->refused) fail(picture_->hostName + ": " + refusal);
}

// Why the program refuses the picture it opened, from what it reads: the
// file as stored, or the file the picture maker made of it.
std::string Outcomes::refusalOf(const Picture& picture, int fd) {
  MadeNote* made = settings_.made;
  if (made && made->fresh) {
    // A note serves one open only: left fresh, it would be taken for the next picture's.
    made->fresh = false;
    if (made->kind == machine::MadePicture::Kind::Made) return "";
    if (made->kind == machine::MadePicture::Kind::Refused) return made->reason;
    if (!made->head.empty()) return RefusalOfHead(std::exchange(made->head, {}), picture.mgg);  // read by the maker
  }
  return fd >= 0 ? RefusalOf(fd, picture.mgg) : "";
}

void Outcomes::saveFailed(const std::string& reason) {
  // One line for each picture: a later failure of the same save adds nothing.
  if (picture_->saveFailed) return;
  picture_->saveFailed = true;
  fail(picture_->hostName + ": not saved as an MGG file: " + reason);
}

void Outcomes::renamed(const std::string& from, const std::string&, int error, const fs::path* hostPath) {
  // Only a rename of the picture's own temporary file completes its save.
  if (!picture_ || picture_->temp.empty() || from != picture_->temp) return;
  if (hostPath) {
    picture_->saved = true;
    picture_->savedAs = shownPath(*hostPath);
    checkSharedOutput(*picture_);
  } else {
    saveFailed(Reason(error, "the new file cannot take the MGG file's name"));
  }
}

// Two pictures of the run saved as one MGG file: the later one holds it.
void Outcomes::checkSharedOutput(const Picture& picture) {
  std::optional<fs::path> earlier = saved_.note(picture.savedAs, picture.hostPath);
  if (!earlier) return;
  fail(picture.hostName + ": saved as " + picture.savedAs + ", which " + shownPath(*earlier) +
       " was saved as earlier in the run: it now holds " + picture.hostName);
}

void Outcomes::removed(const std::string& dosName, bool, int lastError) {
  // The temporary file removed before its rename means the save was given up; with no error known,
  // "a write failed" is the reason.
  if (!picture_ || picture_->temp.empty() || dosName != picture_->temp || picture_->saved) return;
  saveFailed(Reason(lastError, "a write failed"));
}

void Outcomes::finishPicture() {
  if (!picture_) return;
  Picture& p = *picture_;
  bool wanted = settings_.save && p.opened && !p.refused && !p.mgg;
  // No event told of a failure, yet nothing was saved. If names were tried and all were taken,
  // temp is still empty; otherwise the cause given is the length of the MGG name.
  if (wanted && !p.saved && !p.saveFailed) {
    p.saveFailed = true;
    fail(p.hostName + ": not saved as an MGG file: " +
         (p.tempTaken && p.temp.empty() ? "every temporary name beside it is taken"
                                        : "the MGG file's name would be too long for the handheld"));
  }
  if (settings_.sheet && p.opened && !p.refused) settings_.sheet->add(p.shownName);
  if (settings_.verbose) {
    std::string dos = settings_.utf8 ? Cp932ToUtf8Lossy(p.dosName) : p.dosName;
    std::string what = !p.opened ? "not opened" : p.refused ? "refused" : "shown";
    if (p.saved) what += ", saved as " + p.savedAs;
    if (wanted && !p.saved) what += ", not saved";
    messages_.say(p.hostName + " (" + dos + "): " + what);
  }
  // Progress advances for pictures that failed as well, since they too are dealt with.
  picture_.reset();
  if (settings_.progress) settings_.progress->advance();
}

}  // namespace host
