/*
 * Keeps a running record of the picture on the screen from the machine's file events. The search
 * handler tracks the position among the names found, the open handler copies that position into
 * the record with the file's name and size, and a query refreshes the top row of a tall picture
 * just before handing the record out. Each event handler ends by passing its event on to the next
 * watcher, when one is set.
 */
#include "host/watch/shown_picture.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "bmp/bmp_rule.h"
#include "machine/machine.h"
#include "platform/handheld.h"

namespace host {

namespace {

constexpr int32_t MaxShownRowBytes = ScreenRowBytes;

// Rows lie ScreenRowStride bytes apart on the screen but rowBytes apart in the block, so they are
// compared one at a time. The block must hold at least first + ScreenRows rows.
bool MatchesAt(const uint8_t* screen, const uint8_t* block, size_t rowBytes, int32_t first) {
  for (int32_t row = 0; row < ScreenRows; ++row)
    if (std::memcmp(screen + row * ScreenRowStride, block + static_cast<size_t>(first + row) * rowBytes, rowBytes) != 0)
      return false;
  return true;
}

}  // namespace

// Works on the spelling of the two paths alone; when no relative path can be formed, the host path
// comes back as given.
std::string ShownName(const machine::Machine& handheld, const std::filesystem::path& hostPath) {
  return hostPath.lexically_proximate(handheld.config().driveC).string();
}

void ReadPictureSize(const std::string& hostPath, int32_t& width, int32_t& height) {
  width = height = 0;
  char head[BmpFileHeaderSize + CoreInfoSize] = {};
  std::ifstream in(hostPath, std::ios::binary);
  if (!in.read(head, sizeof head) || !BmpStoredSize(reinterpret_cast<const uint8_t*>(head), sizeof head, width, height))
    return;
  // INT32_MIN has no positive counterpart in 32 bits, so std::abs could not give one; such a size
  // counts as unknown.
  if (width == INT32_MIN || height == INT32_MIN) width = height = 0;
  width = std::abs(width);
  height = std::abs(height);
}

int32_t FirstRowShown(const uint8_t* screen, const std::map<void*, size_t>& farBlocks, int32_t width,
                      int32_t previous) {
  // Four pixels go to a byte, rounded up: 640 pixels take 160 bytes and 641 take 161. The cap
  // keeps the comparison within a screen row when the picture is wider, and a width of 0 gives no
  // bytes, hence nothing to search.
  size_t rowBytes = static_cast<size_t>((std::min(width, MaxShownRowBytes * 4) + 3) / 4);
  if (rowBytes == 0) return previous;
  for (const auto& [address, size] : farBlocks) {
    // Only a block that divides evenly into rows, and has more of them than the screen, can be the
    // tall picture; this also keeps `last` at 1 or more.
    if (size % rowBytes != 0 || size / rowBytes <= static_cast<size_t>(ScreenRows)) continue;
    const auto* block = static_cast<const uint8_t*>(address);
    auto last = static_cast<int32_t>(size / rowBytes) - ScreenRows;
    // Outward from the previous row: a scroll moves a few rows at a time.
    int32_t from = std::clamp(previous, 0, last);
    // With from = 10 and last = 100 the rows tried are 10, 11, 9, 12, 8 and so on; after row 0
    // only the later ones remain. A distance of up to `last` reaches both ends from any start.
    for (int32_t distance = 0; distance <= last; ++distance) {
      if (from + distance <= last && MatchesAt(screen, block, rowBytes, from + distance)) return from + distance;
      if (distance && from - distance >= 0 && MatchesAt(screen, block, rowBytes, from - distance))
        return from - distance;
    }
  }
  return previous;
}

void ShownPictureWatch::setRunPlace(unsigned place, unsigned count) {
  shown_.runPlace = place;
  shown_.runCount = count;
}

// The height is read only in detail, so otherwise the first row stays at 0. The row found is
// stored and becomes the next call's starting point. The reference is to the watch's own record,
// which later events change.
const ShownPicture& ShownPictureWatch::shown() {
  if (shown_.height > ScreenRows)
    shown_.firstRow =
        FirstRowShown(handheld_.screen().data(), handheld_.farHeap().blocks(), shown_.width, shown_.firstRow);
  return shown_;
}

// A search's place advances with each name found.
void ShownPictureWatch::searched(const std::string& pattern, uint16_t error, const std::string& found) {
  // A pattern begins a new search; an empty one continues the last. A first name and two more give
  // place 3, while a search that failed at the start stays at 0 however often it is continued.
  if (!pattern.empty()) {
    searchPlace_ = error ? 0 : 1;
    searchCount_ = 0;
    if (!error && detailed_) {
      uint16_t ignored = 0;
      std::filesystem::path folder;
      searchCount_ = static_cast<unsigned>(handheld_.search().matches(pattern, folder, ignored).size());
    }
  } else if (!error && searchPlace_) {
    ++searchPlace_;
  }
  if (next_) next_->searched(pattern, error, found);
}

// What the program opens to read is what it shows: its host name, the
// search's place for it, its size.
void ShownPictureWatch::opened(const std::string& dosName, const std::string& mode, int error, const Opened* file) {
  // Any other open, or one without a file, leaves the previous picture in the record. The place
  // among the host's arguments is not touched here, as setRunPlace alone sets it.
  if (file && mode == "rb") {
    shown_.hostName = ShownName(handheld_, file->hostPath);
    shown_.place = searchPlace_;
    shown_.count = searchCount_;
    shown_.firstRow = 0;
    shown_.width = shown_.height = 0;
    if (detailed_) ReadPictureSize(file->hostPath.string(), shown_.width, shown_.height);
  }
  if (next_) next_->opened(dosName, mode, error, file);
}

void ShownPictureWatch::renamed(const std::string& from, const std::string& to, int error,
                                const std::filesystem::path* hostPath) {
  if (next_) next_->renamed(from, to, error, hostPath);
}

void ShownPictureWatch::removed(const std::string& dosName, bool ok, int lastError) {
  if (next_) next_->removed(dosName, ok, lastError);
}

}  // namespace host
