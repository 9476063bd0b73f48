#include "bmp/row_converters.h"

#include "bmp/bmp_loader.h"
#include "bmp/grey.h"
#include "bmp/tall_picture.h"
#include "screen/screen_memory.h"

uint8_t gPaletteGrey[256];

namespace {

// Assembles four dithered pixels a byte; a last incomplete byte is white beyond the row.
template <typename LevelAt>
void DitherRow(uint8_t* dst, int32_t ditherRow, LevelAt levelAt) {
  int cols = gShowCols;
  unsigned byte = 0;
  for (int i = 0; i < cols; ++i) {
    byte |= static_cast<unsigned>(DitherPixel(levelAt(i), ditherRow, i)) << (2 * (i & 3));
    if ((i & 3) == 3) {
      *dst++ = static_cast<uint8_t>(byte);
      byte = 0;
    }
  }
  if (cols & 3) *dst = static_cast<uint8_t>(byte);
}

// The frame every depth shares: palette, rows on the screen, then the buffer.
void ConvertFrame(FILE* file, int paletteEntries, RowConverter convertRow) {
  std::fseek(file, 14 + static_cast<long>(gBmpInfoHeader.biSize), SEEK_SET);
  if (paletteEntries >= 16) ReadGreyPalette(file, paletteEntries, gPaletteGrey);
  int64_t first = gBmpFileHeader.bfOffBits;
  if (!gTopDown && gBmpInfoHeader.biHeight > ScreenRows)
    first += static_cast<int64_t>(gBmpInfoHeader.biHeight - ScreenRows) * gFileRowBytes;
  std::fseek(file, static_cast<long>(first), SEEK_SET);
  for (int k = 0; k < gShowRows; ++k) {
    int n = gTopDown ? k : gShowRows - 1 - k;
    std::fread(gRowBuffer, 1, gFileRowBytes, file);
    convertRow(gRowBuffer, ScreenRow(n), n);
  }
  BufferTallPicture(file, convertRow);
}

}  // namespace

void ConvertRow1(const uint8_t* src, uint8_t* dst, int32_t) {
  int cols = gShowCols;
  int j = 0;
  for (; j < cols / 8; ++j) {
    *dst++ = MonoNibbleTable[src[j] >> 4];
    *dst++ = MonoNibbleTable[src[j] & 15];
  }
  int rest = cols % 8;
  if (rest >= 1) *dst++ = MonoNibbleTable[src[j] >> 4];
  if (rest >= 5) *dst = MonoNibbleTable[src[j] & 15];
}

void ConvertRow2(const uint8_t* src, uint8_t* dst, int32_t) {
  int cols = gShowCols;
  int j = 0;
  for (; j < cols / 4; ++j) dst[j] = Convert2BitByte(src[j]);
  if (cols % 4) dst[j] = Convert2BitByte(src[j]);
}

void ConvertRow4(const uint8_t* src, uint8_t* dst, int32_t ditherRow) {
  DitherRow(dst, ditherRow, [src](int i) {
    uint8_t pair = src[i / 2];
    return gPaletteGrey[i % 2 == 0 ? pair >> 4 : pair & 15];
  });
}

void ConvertRow8(const uint8_t* src, uint8_t* dst, int32_t ditherRow) {
  DitherRow(dst, ditherRow, [src](int i) { return gPaletteGrey[src[i]]; });
}

void ConvertRow24(const uint8_t* src, uint8_t* dst, int32_t ditherRow) {
  DitherRow(dst, ditherRow, [src](int i) {
    const uint8_t* bgr = src + 3 * i;
    return GreyLevel(bgr[0], bgr[1], bgr[2]);
  });
}

void ConvertBmp1(FILE* file) { ConvertFrame(file, 2, ConvertRow1); }
void ConvertBmp2(FILE* file) { ConvertFrame(file, 4, ConvertRow2); }
void ConvertBmp4(FILE* file) { ConvertFrame(file, 16, ConvertRow4); }
void ConvertBmp8(FILE* file) { ConvertFrame(file, 256, ConvertRow8); }
void ConvertBmp24(FILE* file) { ConvertFrame(file, 0, ConvertRow24); }
