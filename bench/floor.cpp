// The floor of the batch conversion `pexlo --display=none -s -z '*.bmp'`:
// for each picture of a folder, in the order the directory search takes
// them, one read of the headers and palette, one read of exactly the rows
// shown, the same conversion, and the MGG file written by create, one write,
// close and rename. Nothing else: what any program doing the job must do.
// The conversion is the program's own row conversion.
// Its MGG files equal pexlo's byte for byte (bench/batch.sh checks).
// With --buffered it does the same job through the calls the program makes
// of its standard buffered files (the headers, each palette entry and each
// row read, each row written, with the program's buffer sizes): the floor
// of any program that keeps those calls.
// Given files instead of a folder, it converts those, each beside itself, in
// the order given: the floor of a run handed its names, as by xargs, which
// reads no folder. Its temporary file is named for its process, so that
// floors run side by side in one folder.
//   floor [--buffered] FOLDER      (8- and 24-bit uncompressed BMP files named *.bmp)
//   floor [--buffered] FILE...
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bmp/bmp_rule.h"
#include "bmp/grey.h"
#include "bmp/row_converters.h"
#include "driver/program_state.h"
#include "screen/screen_memory.h"

namespace {

enum { MggHeaderSize = 4 };
enum { HeadRead = 14 + 124 + 1024 };  // the largest information header and a 256-entry palette

// The MGG file as it is written: its header, then the 240 screen rows.
uint8_t gMgg[MggHeaderSize + ScreenRows * ScreenRowStride] = {0x00, 0x01, ScreenRows, 0x00};
uint8_t* ScreenRowAt(int row) { return gMgg + MggHeaderSize + row * ScreenRowStride; }

uint8_t gHead[HeadRead];
std::vector<uint8_t> gRows;

// The palette's grey levels and their screen values at every dither cell.
void Palette8(const uint8_t* entries) {
  for (int i = 0; i < 256; ++i)
    gProgram.gPaletteGrey[i] = static_cast<uint8_t>(GreyLevel(entries[4 * i], entries[4 * i + 1], entries[4 * i + 2]));
  MakePalettePatterns(256);
}

bool Fail(const std::string& name, const char* why) {
  std::fprintf(stderr, "floor: %s: %s\n", name.c_str(), why);
  return false;
}

// The picture's layout, from its headers; false when the floor does not take it.
struct Layout {
  unsigned bits;
  uint32_t infoSize;
  bool topDown;
  int showRows, showCols;
  int64_t rowBytes, first;
};
bool LayoutOf(const uint8_t* head, Layout& layout) {
  BmpFileHeader file{};
  BmpInfoHeader info{};
  if (!DecodeBmpHead(head, BmpHeadSize, file, info) || BmpVerdictOf(info) != BmpShown ||
      (info.biBitCount != 8 && info.biBitCount != 24))
    return false;
  bool topDown = info.biHeight < 0;
  int64_t rows = topDown ? -int64_t{info.biHeight} : info.biHeight;
  int64_t rowBytes = BmpRowBytes(info.biWidth, info.biBitCount);
  layout = {info.biBitCount, info.biSize, topDown, static_cast<int>(std::min<int64_t>(rows, ScreenRows)),
            std::min(info.biWidth, int32_t{ScreenWidth}), rowBytes,
            file.bfOffBits + (!topDown && rows > ScreenRows ? (rows - ScreenRows) * rowBytes : 0)};
  return true;
}

// Converts one picture onto the screen rows of gMgg.
bool Convert(int fd, const std::string& name) {
  Layout layout{};
  if (pread(fd, gHead, sizeof gHead, 0) < 54 || !LayoutOf(gHead, layout))
    return Fail(name, "not a BMP file the floor takes");
  if (layout.bits == 8) Palette8(gHead + 14 + layout.infoSize);
  gRows.resize(static_cast<size_t>(layout.showRows * layout.rowBytes));
  if (pread(fd, gRows.data(), gRows.size(), layout.first) != static_cast<ssize_t>(gRows.size()))
    return Fail(name, "cut short");
  for (int k = 0; k < layout.showRows; ++k) {
    int n = layout.topDown ? k : layout.showRows - 1 - k;
    const uint8_t* src = gRows.data() + k * layout.rowBytes;
    (layout.bits == 24 ? ConvertRow24 : ConvertRow8)(src, ScreenRowAt(n), layout.showCols, n);
  }
  return true;
}

// The same conversion through the program's buffered calls.
char gReadBuffer[32768], gWriteBuffer[65536];
bool ConvertBuffered(FILE* file, const std::string& name) {
  std::setvbuf(file, gReadBuffer, _IOFBF, sizeof gReadBuffer);
  Layout layout{};
  if (std::fread(gHead, 1, 54, file) != 54 || !LayoutOf(gHead, layout))
    return Fail(name, "not a BMP file the floor takes");
  if (layout.bits == 8) {
    std::fseek(file, 14 + static_cast<long>(layout.infoSize), SEEK_SET);
    for (int i = 0; i < 256; ++i) {
      uint8_t entry[4] = {0, 0, 0, 0};
      std::fread(entry, 1, sizeof entry, file);
      gProgram.gPaletteGrey[i] = static_cast<uint8_t>(GreyLevel(entry[0], entry[1], entry[2]));
    }
    MakePalettePatterns(256);
  }
  gRows.resize(static_cast<size_t>(layout.rowBytes));
  std::fseek(file, static_cast<long>(layout.first), SEEK_SET);
  for (int k = 0; k < layout.showRows; ++k) {
    int n = layout.topDown ? k : layout.showRows - 1 - k;
    std::fread(gRows.data(), 1, gRows.size(), file);
    (layout.bits == 24 ? ConvertRow24 : ConvertRow8)(gRows.data(), ScreenRowAt(n), layout.showCols, n);
  }
  return true;
}

// The temporary file's name, this process's own.
const char* TempName() {
  static char name[16];
  if (!name[0]) std::snprintf(name, sizeof name, "PX%06X.$$$", static_cast<unsigned>(getpid()) & 0xFFFFFFu);
  return name;
}

bool SaveBuffered(int dirFd, const std::string& name) {
  std::string out = name.substr(0, name.rfind('.')) + ".MGG";
  const char* temp = TempName();
  int fd = openat(dirFd, temp, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  FILE* file = fd >= 0 ? fdopen(fd, "wb") : nullptr;
  if (!file) {
    if (fd >= 0) {
      close(fd);
      unlinkat(dirFd, temp, 0);
    }
    return Fail(name, "cannot create the temporary file");
  }
  std::setvbuf(file, gWriteBuffer, _IOFBF, sizeof gWriteBuffer);
  bool written = std::fwrite(gMgg, 1, MggHeaderSize, file) == MggHeaderSize;
  for (int r = 0; r < ScreenRows; ++r)
    written = std::fwrite(ScreenRowAt(r), 1, ScreenRowStride, file) == ScreenRowStride && written;
  if (std::fclose(file) != 0 || !written || renameat(dirFd, temp, dirFd, out.c_str()) != 0) {
    unlinkat(dirFd, temp, 0);
    return Fail(name, "cannot write the MGG file");
  }
  return true;
}

bool Save(int dirFd, const std::string& name) {
  std::string out = name.substr(0, name.rfind('.')) + ".MGG";
  const char* temp = TempName();
  int fd = openat(dirFd, temp, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return Fail(name, "cannot create the temporary file");
  bool written = write(fd, gMgg, sizeof gMgg) == static_cast<ssize_t>(sizeof gMgg);
  if (close(fd) != 0 || !written || renameat(dirFd, temp, dirFd, out.c_str()) != 0) {
    unlinkat(dirFd, temp, 0);
    return Fail(name, "cannot write the MGG file");
  }
  return true;
}

// The folder's *.bmp names in the search's order: letters folded, ascending.
std::vector<std::string> Pictures(DIR* dir) {
  std::vector<std::pair<std::string, std::string>> found;
  while (dirent* entry = readdir(dir)) {
    std::string name = entry->d_name, folded = name;
    for (char& c : folded) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (folded.size() > 4 && folded.compare(folded.size() - 4, 4, ".BMP") == 0) found.emplace_back(folded, name);
  }
  std::sort(found.begin(), found.end());
  std::vector<std::string> names;
  for (auto& [folded, name] : found) names.push_back(name);
  return names;
}

// One picture of the folder open as dirFd, through the calls asked for;
// false when it could not be converted or saved.
bool ConvertAndSave(int dirFd, const std::string& name, bool buffered) {
  int fd = openat(dirFd, name.c_str(), O_RDONLY | O_CLOEXEC);
  if (buffered) {
    FILE* file = fd >= 0 ? fdopen(fd, "rb") : nullptr;
    if (fd >= 0 && !file) close(fd);
    bool done = file ? ConvertBuffered(file, name) : Fail(name, std::strerror(errno));
    if (file) std::fclose(file);
    return done && SaveBuffered(dirFd, name);
  }
  bool done = fd >= 0 ? Convert(fd, name) : Fail(name, std::strerror(errno));
  if (fd >= 0) close(fd);
  return done && Save(dirFd, name);
}

// Each file given, beside itself; the folder of the one before is kept open.
int ConvertFiles(char** files, int count, bool buffered) {
  int status = 0, dirFd = -1;
  std::string openFolder;
  for (int i = 0; i < count; ++i) {
    std::string path = files[i];
    size_t slash = path.rfind('/');
    std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    if (dirFd < 0 || folder != openFolder) {
      if (dirFd >= 0) close(dirFd);
      dirFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      openFolder = folder;
    }
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (dirFd < 0 ? !Fail(path, std::strerror(errno)) : !ConvertAndSave(dirFd, name, buffered)) status = 1;
  }
  if (dirFd >= 0) close(dirFd);
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  bool buffered = argc >= 2 && std::strcmp(argv[1], "--buffered") == 0;
  int first = buffered ? 2 : 1;
  if (argc <= first) {
    std::fprintf(stderr, "usage: floor [--buffered] FOLDER | FILE...\n");
    return 2;
  }
  const char* folder = argv[first];
  DIR* dir = argc == first + 1 ? opendir(folder) : nullptr;
  if (!dir) {
    if (errno == ENOTDIR || argc > first + 1) return ConvertFiles(argv + first, argc - first, buffered);
    Fail(folder, std::strerror(errno));
    return 1;
  }
  int status = 0;
  for (const std::string& name : Pictures(dir))
    if (!ConvertAndSave(dirfd(dir), name, buffered)) status = 1;
  closedir(dir);
  return status;
}
