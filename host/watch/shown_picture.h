// What the screen shows, as the host sees it from outside the program: the
// host file the program last opened to read, its place among the names of
// the directory search, its place among the host's picture arguments, and for
// a picture taller than the screen the rows shown. Followed from the
// machine's file events, for front-ends to tell a person; the program never
// sees it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

#include "machine/file_events.h"

namespace machine {
class Machine;
}

namespace host {

struct ShownPicture {
  std::string hostName;   // as the host spells it, relative to drive C:'s folder; empty before any
  unsigned place = 0;     // 1-based among the names of the search that found it; 0 unknown
  unsigned count = 0;     // the names that search found; 0 unknown (counted only in detail)
  unsigned runPlace = 0;  // 1-based among the host's picture arguments; 0 unknown
  unsigned runCount = 0;  // the host's picture arguments; 0 unknown
  int32_t width = 0;      // the BMP picture's width and height in pixels; 0 for other files
  int32_t height = 0;     // (both read only in detail)
  int32_t firstRow = 0;   // the picture row at the top of the screen
};

// A host file's name as what is shown names it: relative to drive C:'s folder.
std::string ShownName(const machine::Machine& handheld, const std::filesystem::path& hostPath);

// The BMP header's width and height (bottom-up or top-down alike), or zeros
// when the file is no BMP.
void ReadPictureSize(const std::string& hostPath, int32_t& width, int32_t& height);

// Which picture row stands at the top of the screen, found by matching the
// shown rows against a held block of converted rows (the tall picture
// buffer); `previous` is tried first and nearby rows next. Returns
// `previous` when no block matches.
int32_t FirstRowShown(const uint8_t* screen, const std::map<void*, size_t>& farBlocks, int32_t width, int32_t previous);

// Follows the picture shown through the machine's file events, each of which
// it then hands on to the run's other watcher.
class ShownPictureWatch final : public machine::FileEvents {
 public:
  explicit ShownPictureWatch(machine::Machine& handheld) : handheld_(handheld) {}

  // The watcher told of every event next; none: no other.
  void forwardTo(machine::FileEvents* next) { next_ = next; }
  // In detail, while a front-end shows the run: the picture's size and the
  // search's names counted too, at the cost of another read of the file and
  // another listing of its folder.
  void setDetailed(bool detailed) { detailed_ = detailed; }
  // The picture's place among the host's picture arguments (1-based).
  void setRunPlace(unsigned place, unsigned count);
  // What the screen shows now.
  const ShownPicture& shown();

  void searched(const std::string& pattern, uint16_t error, const std::string& found) override;
  void opened(const std::string& dosName, const std::string& mode, int error, const Opened* file) override;
  void renamed(const std::string& from, const std::string& to, int error,
               const std::filesystem::path* hostPath) override;
  void removed(const std::string& dosName, bool ok, int lastError) override;

 private:
  machine::Machine& handheld_;
  machine::FileEvents* next_ = nullptr;
  bool detailed_ = false;
  ShownPicture shown_;
  unsigned searchPlace_ = 0, searchCount_ = 0;
};

}  // namespace host
