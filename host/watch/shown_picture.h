// What the screen shows, as the machine sees it from outside the program: the
// host file the program last opened to read, its place among the names of the
// directory search, its place among the host's picture arguments, and for a
// picture taller than the screen the rows shown. For front-ends to tell a
// person; the program never sees it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace machine {

struct ShownPicture {
  std::string hostName;      // as the host spells it, relative to drive C:'s folder; empty before any
  unsigned place = 0;        // 1-based among the names of the search that found it; 0 unknown
  unsigned count = 0;        // the names that search found; 0 unknown (counted only while a front-end watches)
  unsigned runPlace = 0;     // 1-based among the host's picture arguments; 0 unknown
  unsigned runCount = 0;     // the host's picture arguments; 0 unknown
  int32_t width = 0;         // the BMP picture's width and height in pixels; 0 for other files
  int32_t height = 0;        // (both read only while a front-end watches)
  int32_t firstRow = 0;      // the picture row at the top of the screen
};

// The BMP header's width and height (bottom-up or top-down alike), or zeros
// when the file is no BMP.
void ReadPictureSize(const std::string& hostPath, int32_t& width, int32_t& height);

// Which picture row stands at the top of the screen, found by matching the
// shown rows against a held block of converted rows (the tall picture
// buffer); `previous` is tried first and nearby rows next. Returns
// `previous` when no block matches.
int32_t FirstRowShown(const uint8_t* screen, const std::map<void*, size_t>& farBlocks, int32_t width,
                      int32_t previous);

}  // namespace machine
