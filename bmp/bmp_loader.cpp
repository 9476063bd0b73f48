#include "bmp/bmp_loader.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "bmp/row_converters.h"
#include "bmp/tall_picture.h"
#include "driver/options.h"
#include "mgg/mgg.h"
#include "platform/platform.h"
#include "power/keyboard.h"
#include "screen/screen_memory.h"
#include "screen/wallpaper.h"
#include "screen/zuri.h"

BmpFileHeader gBmpFileHeader;
BmpInfoHeader gBmpInfoHeader;
uint16_t gTopDown;
uint8_t* gRowBuffer;
uint16_t gFileRowBytes;
int16_t gShowRows;
int16_t gShowCols;
namespace {

// The picture file's buffer: many rows a read.
char gPictureFileBuffer[32768];

enum { FileHeaderSize = 14, InfoHeaderSize = 40, MinInfoSize = 40, MaxInfoSize = 124 };
constexpr int64_t MaxRowBytes = 65532;

uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t U32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0] | p[1] << 8 | p[2] << 16) | static_cast<uint32_t>(p[3]) << 24;
}
int32_t S32(const uint8_t* p) { return static_cast<int32_t>(U32(p)); }

void DecodeHeaders(const uint8_t* h) {
  gBmpFileHeader = {U16(h), U32(h + 2), U16(h + 6), U16(h + 8), U32(h + 10)};
  const uint8_t* i = h + FileHeaderSize;
  gBmpInfoHeader = {U32(i),      S32(i + 4),  S32(i + 8),  U16(i + 12), U16(i + 14), U32(i + 16),
                    U32(i + 20), S32(i + 24), S32(i + 28), U32(i + 32), U32(i + 36)};
}

// Why the headers refuse a picture; each reason has its line under -d.
enum Refusal { Accepted, NotBmp, Compressed, InfoSizeOutOfRange, NegativeWidth, HeightOutOfRange };

// The decision on the decoded headers: compressed pictures, and layouts the
// converters cannot show.
Refusal CheckHeaders() {
  const BmpInfoHeader& info = gBmpInfoHeader;
  if (info.biCompression != 0) return Compressed;
  if (info.biSize < MinInfoSize || info.biSize > MaxInfoSize) return InfoSizeOutOfRange;
  if (info.biWidth < 0) return NegativeWidth;
  if (info.biHeight == INT32_MIN) return HeightOutOfRange;
  return Accepted;
}

// Reads and decodes the headers; a file too short for them is not a BMP file.
Refusal ReadHeaders(FILE* file) {
  uint8_t headers[FileHeaderSize + InfoHeaderSize];
  if (std::fread(headers, 1, sizeof headers, file) < sizeof headers || U16(headers) != 0x4D42) return NotBmp;
  DecodeHeaders(headers);
  return CheckHeaders();
}

void PrintRefusal(Refusal refusal) {
  const BmpInfoHeader& info = gBmpInfoHeader;
  switch (refusal) {
    case NotBmp: DosPrintf("This file is not BMP file\n"); break;
    case Compressed: DosPrintf("biCompression = %d\n", static_cast<int16_t>(info.biCompression & 0xFFFF)); break;
    case InfoSizeOutOfRange: DosPrintf("biSize = %ld\n", static_cast<long>(info.biSize)); break;
    case NegativeWidth: DosPrintf("biWidth = %ld\n", static_cast<long>(info.biWidth)); break;
    case HeightOutOfRange: DosPrintf("biHeight = %ld\n", static_cast<long>(info.biHeight)); break;
    case Accepted: break;
  }
}

void PrintPictureFacts(const char* path) {
  DosPrintf("%s is ( %ld * %ld ) %d bit plane BMP file\n", path, static_cast<long>(gBmpInfoHeader.biWidth),
            static_cast<long>(gBmpInfoHeader.biHeight), gBmpInfoHeader.biBitCount);
  // A long is 32 bits on the handheld: from 80000000h on the count prints negative.
  DosPrintf("biClrUsed = %ld\n", static_cast<long>(static_cast<int32_t>(gBmpInfoHeader.biClrUsed)));
  DosPrintf("Please push any key\n");
  mbGetKey();
}

// Row length in the file, rounded up to whole bytes and then to 4; 0 when
// it does not fit the 16-bit row length.
uint16_t FileRowBytes() {
  int64_t bytes = (static_cast<int64_t>(gBmpInfoHeader.biWidth) * gBmpInfoHeader.biBitCount + 7) / 8;
  bytes = (bytes + 3) & ~int64_t{3};
  return bytes > MaxRowBytes ? 0 : static_cast<uint16_t>(bytes);
}

// Tiles or scrolls the picture; returns the key that ended scrolling, or 0.
uint16_t Present() {
  if (gOptWallpaper && (gShowRows < ScreenRows || gShowCols < ScreenWidth)) {
    TileWallpaper(gShowCols, gShowRows);
  } else if (gBuffered && !gOptNoZuri) {
    return ZuriScroll();
  }
  return 0;
}

// The picture from its headers to its MGG file, on the open file; what it
// allocates stays for the caller to release.
int ShowOpenBmp(FILE* file, const char* path) {
  Refusal refusal = ReadHeaders(file);
  if (refusal != Accepted) {
    if (gDebug) PrintRefusal(refusal);
    return 1;
  }
  if (gDebug) PrintPictureFacts(path);
  gTopDown = gBmpInfoHeader.biHeight < 0 ? 1 : 0;
  if (gTopDown) gBmpInfoHeader.biHeight = -gBmpInfoHeader.biHeight;
  gFileRowBytes = FileRowBytes();
  gRowBuffer = gFileRowBytes ? static_cast<uint8_t*>(DosNearAlloc(gFileRowBytes)) : nullptr;
  if (!gRowBuffer) {
    DosPrintf("No room for working memory");
    return 1;
  }
  std::memset(gRowBuffer, 0, gFileRowBytes);  // a row the file lacks converts as zeros
  gShowRows = static_cast<int16_t>(gBmpInfoHeader.biHeight > ScreenRows - 1 ? ScreenRows : gBmpInfoHeader.biHeight);
  gShowCols = static_cast<int16_t>(gBmpInfoHeader.biWidth > ScreenWidth - 1 ? ScreenWidth : gBmpInfoHeader.biWidth);
  gBuffered = 0;
  const BmpDepth* depth = FindBmpDepth(gBmpInfoHeader.biBitCount);
  if (!depth) return 1;
  depth->convertBmp(file);
  uint16_t endKey = Present();
  if (gOptSaveMgg) SaveToMgg(path);
  return endKey != 0 && (endKey & 0xFF) == KeyCharEsc ? 0 : 1;
}

}  // namespace

int ShowBmp(const char* path) {
  FILE* file = DosOpen(path, "rb");
  if (!file) {
    DosPrintf("%s can't open\n", path);
    mbGetKey();
    return 1;
  }
  std::setvbuf(file, gPictureFileBuffer, _IOFBF, sizeof gPictureFileBuffer);
  int result = ShowOpenBmp(file, path);
  FreeTallPicture();
  if (gRowBuffer) {
    DosNearFree(gRowBuffer);
    gRowBuffer = nullptr;
  }
  std::fclose(file);
  return result;
}
