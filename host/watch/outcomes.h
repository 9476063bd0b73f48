// What became of each picture of a run, learnt from the machine's file
// events and a look at each picture's headers: a line on standard error for
// every picture not shown or not saved (and, with --verbose, for every
// picture), and whether the run failed or was ended by Esc.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <unordered_map>

#include "host/contact_sheet.h"
#include "host/messages.h"
#include "host/progress.h"
#include "machine/file_events.h"
#include "machine/machine.h"

namespace host {

// What the picture maker of --decode and --fit did with the picture being
// opened, noted by the maker for the open that follows.
struct MadeNote {
  bool fresh = false;
  machine::MadePicture::Kind kind = machine::MadePicture::Kind::AsStored;
  std::string reason;  // why it was refused
  std::string head;    // the first bytes of a picture read as stored, when the maker read them
};

struct OutcomeSettings {
  bool save = false;     // -s among the program's options
  bool quiet = false;    // no failure lines
  bool verbose = false;  // a line for every picture
  bool utf8 = false;     // DOS names are code page 932, host names UTF-8
  MadeNote* made = nullptr;  // when pictures may be made
  Progress* progress = nullptr;  // told of each picture handled
  ContactSheet* sheet = nullptr;  // takes each picture shown
};

class Outcomes final : public machine::FileEvents {
 public:
  Outcomes(machine::Machine& handheld, HostMessages& messages, OutcomeSettings settings)
      : handheld_(handheld), messages_(messages), settings_(settings) {}

  // One run of the program for a picture argument, as the user wrote it.
  void beginRun(const std::string& argument);
  void endRun();
  // The run left its directory search early: Esc ended it.
  bool endedByEsc() const { return searched_ && lastSearchError_ == 0; }
  // Some picture was not found, not shown or not saved.
  bool failed() const { return failed_; }
  // An argument that gives no run: a line, and the run fails.
  void failArgument(const std::string& text) { fail(text); }

  void searched(const std::string& pattern, uint16_t error, const std::string& found) override;
  void opened(const std::string& dosName, const std::string& mode, int error, const Opened* file) override;
  void renamed(const std::string& from, const std::string& to, int error, const std::filesystem::path* hostPath) override;
  void removed(const std::string& dosName, bool ok, int lastError) override;

 private:
  struct Picture {
    std::string dosName;
    std::string hostName;
    std::filesystem::path hostPath;
    std::string shownName;  // relative to drive C:, for the contact sheet
    bool mgg = false;
    bool opened = false;
    bool refused = false;
    std::string temp;  // the file its MGG file is written into
    bool tempTaken = false;
    bool saved = false;
    bool saveFailed = false;
    std::string savedAs;
  };

  void fail(const std::string& text);
  void saveFailed(const std::string& reason);
  void finishPicture();
  void checkSkipped();
  void checkSharedOutput(const Picture& picture);
  std::string hostNameOf(const std::string& dosName) const;
  static std::string shownPath(const std::filesystem::path& host);
  std::string noMatch() const;
  std::string refusalOf(const Picture& picture, int fd);

  machine::Machine& handheld_;
  HostMessages& messages_;
  OutcomeSettings settings_;
  std::string argument_;
  bool searched_ = false;
  uint16_t lastSearchError_ = 0;
  std::string patternDir_;         // the directory part of the pattern searched
  std::optional<std::string> found_;  // a found name not yet opened
  std::optional<Picture> picture_;
  bool failed_ = false;
  // Each MGG file saved in the run, by its place on the host, and the
  // picture saved as it; places within the folder the host started in are
  // kept relative to it, most of them short enough to need no allocation of
  // their own, so that a run over 100,000 pictures holds little for them.
  struct SavedBy {
    std::string picture;  // where it lies on the host
    std::string shown;
  };
  std::string placeOf(const std::filesystem::path& path);
  std::unordered_map<std::string, SavedBy> saved_;
  std::filesystem::path startFolder_;
};

}  // namespace host
