#include "bmp/bmp_loader.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "bmp/row_converters.h"
#include "bmp/tall_picture.h"
#include "driver/program_state.h"
#include "mgg/mgg.h"
#include "platform/platform.h"
#include "power/keyboard.h"
#include "screen/screen_memory.h"
#include "screen/wallpaper.h"
#include "screen/zuri.h"

namespace {

// The picture file's buffer: many rows a read.
char gPictureFileBuffer[32768];

// Reads and decodes the headers and judges the information header; a file
// too short for them is not a BMP file, and leaves the records as they were.
BmpVerdict ReadHeaders(FILE* file) {
  uint8_t headers[BmpHeadSize];
  size_t got = std::fread(headers, 1, sizeof headers, file);
  if (!DecodeBmpHead(headers, got, gProgram.gBmpFileHeader, gProgram.gBmpInfoHeader)) return BmpNotBmp;
  return BmpHeaderVerdict(gProgram.gBmpInfoHeader);
}

// The -d line of each refusal by the headers.
void PrintRefusal(BmpVerdict verdict) {
  const BmpInfoHeader& info = gProgram.gBmpInfoHeader;
  switch (verdict) {
    case BmpNotBmp: DosPrintf("This file is not BMP file\n"); break;
    case BmpCompressed: DosPrintf("biCompression = %d\n", static_cast<int16_t>(info.biCompression & 0xFFFF)); break;
    case BmpInfoSizeOutOfRange: DosPrintf("biSize = %ld\n", static_cast<long>(info.biSize)); break;
    case BmpNegativeWidth: DosPrintf("biWidth = %ld\n", static_cast<long>(info.biWidth)); break;
    case BmpHeightOutOfRange: DosPrintf("biHeight = %ld\n", static_cast<long>(info.biHeight)); break;
    default: break;
  }
}

void PrintPictureFacts(const char* path) {
  const BmpInfoHeader& info = gProgram.gBmpInfoHeader;
  DosPrintf("%s is ( %ld * %ld ) %d bit plane BMP file\n", path, static_cast<long>(info.biWidth),
            static_cast<long>(info.biHeight), info.biBitCount);
  // A long is 32 bits on the handheld: from 80000000h on the count prints negative.
  DosPrintf("biClrUsed = %ld\n", static_cast<long>(static_cast<int32_t>(info.biClrUsed)));
  DosPrintf("Please push any key\n");
  mbGetKey();
}

// The row buffer, of the file's row length; false when a row has no byte,
// is longer than the 16-bit row length holds, or finds no room.
bool AllocateRowBuffer() {
  const BmpInfoHeader& info = gProgram.gBmpInfoHeader;
  gProgram.gFileRowBytes = BmpRowBytes(info.biWidth, info.biBitCount);
  if (!gProgram.gFileRowBytes) return false;
  gProgram.gRowBuffer = static_cast<uint8_t*>(DosNearAlloc(gProgram.gFileRowBytes));
  if (!gProgram.gRowBuffer) return false;
  std::memset(gProgram.gRowBuffer, 0, gProgram.gFileRowBytes);  // a row the file lacks converts as zeros
  return true;
}

// The part of the picture shown: at most 240 rows and 640 columns.
void SetShownArea() {
  const BmpInfoHeader& info = gProgram.gBmpInfoHeader;
  gProgram.gShowRows = static_cast<int16_t>(info.biHeight > ScreenRows - 1 ? ScreenRows : info.biHeight);
  gProgram.gShowCols = static_cast<int16_t>(info.biWidth > ScreenWidth - 1 ? ScreenWidth : info.biWidth);
}

// Tiles or scrolls the picture; returns the key that ended scrolling, or 0.
uint16_t Present() {
  if (gProgram.gOptWallpaper && (gProgram.gShowRows < ScreenRows || gProgram.gShowCols < ScreenWidth)) {
    TileWallpaper(gProgram.gShowCols, gProgram.gShowRows);
  } else if (gProgram.gBuffered && !gProgram.gOptNoZuri) {
    return ZuriScroll();
  }
  return 0;
}

// The picture from its headers to its MGG file, on the open file; what it
// allocates stays for the caller to release.
int ShowOpenBmp(FILE* file, const char* path) {
  BmpVerdict verdict = ReadHeaders(file);
  if (verdict != BmpShown) {
    if (gProgram.gDebug) PrintRefusal(verdict);
    return 1;
  }
  if (gProgram.gDebug) PrintPictureFacts(path);
  BmpInfoHeader& info = gProgram.gBmpInfoHeader;
  gProgram.gTopDown = info.biHeight < 0 ? 1 : 0;
  if (gProgram.gTopDown) info.biHeight = -info.biHeight;
  if (!AllocateRowBuffer()) {
    DosPrintf("No room for working memory");
    return 1;
  }
  SetShownArea();
  gProgram.gBuffered = 0;
  BmpConverter convert = FindBmpConverter(info.biBitCount);
  if (!convert) return 1;
  convert(file);
  uint16_t endKey = Present();
  if (gProgram.gOptSaveMgg) SaveToMgg(path);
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
  if (gProgram.gRowBuffer) {
    DosNearFree(gProgram.gRowBuffer);
    gProgram.gRowBuffer = nullptr;
  }
  std::fclose(file);
  return result;
}
