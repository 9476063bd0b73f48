// The floor of the batch conversion `pexlo --display=none -s -z '*.bmp'`:
// for each picture of a folder, in the order the directory search takes
// them, one read of the headers and palette, one read of exactly the rows
// shown, the same conversion, and the MGG file written by create, one write,
// close and rename. Nothing else: what any program doing the job must do.
// Its MGG files equal pexlo's byte for byte (bench/batch.sh checks).
//   floor FOLDER      (8- and 24-bit uncompressed BMP files named *.bmp)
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

#include "bmp/grey.h"

namespace {

enum { ShownRows = 240, ShownCols = 640, RowStride = 256, MggHeaderSize = 4 };
enum { HeadRead = 14 + 124 + 1024 };  // the largest information header and a 256-entry palette

#if defined(__x86_64__)
#define WIDEST_VECTORS __attribute__((target_clones("avx2", "ssse3", "default")))
#else
#define WIDEST_VECTORS
#endif

// The grey level of a weighted sum by a multiply and a shift, as the division.
constexpr uint16_t LevelOfSum(uint16_t sum) {
  return static_cast<uint16_t>(static_cast<uint16_t>((uint32_t{sum} * 29372) >> 16) >> 4);
}
constexpr bool LevelIsExact() {
  for (int sum = 0; sum < GreySums; ++sum)
    if (LevelOfSum(static_cast<uint16_t>(sum)) != GreyLevelOfSum(sum)) return false;
  return true;
}
static_assert(LevelIsExact());

// The MGG file as it is written: its header, then the 240 screen rows.
uint8_t gMgg[MggHeaderSize + ShownRows * RowStride] = {0x00, 0x01, ShownRows, 0x00};
uint8_t* ScreenRowAt(int row) { return gMgg + MggHeaderSize + row * RowStride; }

uint8_t gHead[HeadRead];
std::vector<uint8_t> gRows;
uint8_t gLift[4][ShownCols];
uint8_t gTones[ShownCols];
uint8_t gColumns[4][4][256];

uint32_t U32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }

void MakeLifts() {
  for (int r = 0; r < 4; ++r)
    for (int i = 0; i < ShownCols; ++i) gLift[r][i] = static_cast<uint8_t>(16 - DitherOrder[r][i % 4]);
}

WIDEST_VECTORS void Row24(const uint8_t* src, uint8_t* dst, int cols, int row) {
  const uint8_t* lift = gLift[row & 3];
  int bytes = (cols + 3) / 4;
  for (int i = 0; i < cols; ++i) {
    auto sum = static_cast<uint16_t>(2 * src[3 * i + 2] + 3 * src[3 * i + 1] + 2 * src[3 * i]);
    auto tone = static_cast<uint8_t>((LevelOfSum(sum) + lift[i]) >> 4);
    gTones[i] = tone < 3 ? tone : 3;
  }
  for (int i = cols; i < 4 * bytes; ++i) gTones[i] = 3;
  for (int j = 0; j < bytes; ++j) {
    const uint8_t* t = gTones + 4 * j;
    dst[j] = static_cast<uint8_t>((t[0] | t[1] << 2 | t[2] << 4 | t[3] << 6) ^ 0xFF);
  }
}

void Palette8(const uint8_t* entries) {
  for (int i = 0; i < 256; ++i) {
    const uint8_t* e = entries + 4 * i;
    int level = GreyLevel(e[0], e[1], e[2]);
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c) gColumns[r][c][i] = static_cast<uint8_t>((DitherTable[level * 4 + r] ^ 0xFF) & (3 << (2 * c)));
  }
}

void Row8(const uint8_t* src, uint8_t* dst, int cols, int row) {
  const uint8_t(*column)[256] = gColumns[row & 3];
  int whole = cols / 4;
  for (int j = 0; j < whole; ++j, src += 4)
    dst[j] = column[0][src[0]] | column[1][src[1]] | column[2][src[2]] | column[3][src[3]];
  if (cols & 3) {
    unsigned byte = 0;
    for (int k = 0; k < (cols & 3); ++k) byte |= column[k][src[k]];
    dst[whole] = static_cast<uint8_t>(byte);
  }
}

bool Fail(const std::string& name, const char* why) {
  std::fprintf(stderr, "floor: %s: %s\n", name.c_str(), why);
  return false;
}

// Converts one picture onto the screen rows of gMgg.
bool Convert(int fd, const std::string& name) {
  if (pread(fd, gHead, sizeof gHead, 0) < 54 || gHead[0] != 'B' || gHead[1] != 'M') return Fail(name, "not a BMP file");
  uint32_t offBits = U32(gHead + 10), infoSize = U32(gHead + 14), compression = U32(gHead + 30);
  auto width = static_cast<int32_t>(U32(gHead + 18)), height = static_cast<int32_t>(U32(gHead + 22));
  unsigned bits = gHead[28] | gHead[29] << 8;
  if (compression != 0 || (bits != 8 && bits != 24) || infoSize < 40 || infoSize > 124 || width < 0)
    return Fail(name, "only uncompressed 8- and 24-bit pictures");
  bool topDown = height < 0;
  int64_t rows = topDown ? -int64_t{height} : height;
  int showRows = static_cast<int>(std::min<int64_t>(rows, ShownRows));
  int showCols = std::min(width, int32_t{ShownCols});
  int64_t rowBytes = ((int64_t{width} * bits + 7) / 8 + 3) & ~int64_t{3};
  int64_t first = offBits + (!topDown && rows > ShownRows ? (rows - ShownRows) * rowBytes : 0);
  if (bits == 8) Palette8(gHead + 14 + infoSize);
  gRows.resize(static_cast<size_t>(showRows * rowBytes));
  if (pread(fd, gRows.data(), gRows.size(), first) != static_cast<ssize_t>(gRows.size())) return Fail(name, "cut short");
  for (int k = 0; k < showRows; ++k) {
    int n = topDown ? k : showRows - 1 - k;
    const uint8_t* src = gRows.data() + k * rowBytes;
    if (bits == 24) {
      Row24(src, ScreenRowAt(n), showCols, n);
    } else {
      Row8(src, ScreenRowAt(n), showCols, n);
    }
  }
  return true;
}

bool Save(int dirFd, const std::string& name) {
  std::string out = name.substr(0, name.rfind('.')) + ".MGG";
  const char* temp = "PXLO0000.$$$";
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

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: floor FOLDER\n");
    return 2;
  }
  DIR* dir = opendir(argv[1]);
  if (!dir) {
    Fail(argv[1], std::strerror(errno));
    return 1;
  }
  MakeLifts();
  int status = 0;
  for (const std::string& name : Pictures(dir)) {
    int fd = openat(dirfd(dir), name.c_str(), O_RDONLY | O_CLOEXEC);
    bool done = fd >= 0 ? Convert(fd, name) : Fail(name, std::strerror(errno));
    if (fd >= 0) close(fd);
    if (!done || !Save(dirfd(dir), name)) status = 1;
  }
  closedir(dir);
  return status;
}
