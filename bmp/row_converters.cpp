#include "bmp/row_converters.h"

#include <array>
#include <iterator>

#include "bmp/grey.h"
#include "bmp/tall_picture.h"
#include "driver/program_state.h"
#include "screen/screen_memory.h"

// The 24-bit row loop is built for the host's wider vector units as well;
// the one for the widest the processor has is chosen as the program starts.
#if defined(__x86_64__)
#define WIDEST_VECTORS __attribute__((target_clones("avx2", "ssse3", "default")))
#else
#define WIDEST_VECTORS
#endif

namespace {

constexpr std::array<uint8_t, 256> MakeTwoBitTable() {
  std::array<uint8_t, 256> table{};
  for (int b = 0; b < 256; ++b) table[b] = Convert2BitByte(static_cast<uint8_t>(b));
  return table;
}
// Convert2BitByte of every byte.
constinit const std::array<uint8_t, 256> TwoBitTable = MakeTwoBitTable();

// A grey level's four screen values along a dither row are its DitherTable
// byte XOR FFh; a pixel takes the two bits of its column. A last incomplete
// screen byte is white beyond the row.
constexpr uint8_t ColumnValue(int level, int row, int column) {
  return static_cast<uint8_t>((DitherTable[level * 4 + row] ^ 0xFF) & (3 << (2 * column)));
}

// The grey level of a weighted sum by a 16-bit multiply and a shift, equal
// to the division for every sum, so that whole rows vectorise.
constexpr uint16_t FastLevelOfSum(uint16_t sum) {
  return static_cast<uint16_t>(static_cast<uint16_t>((uint32_t{sum} * 29372) >> 16) >> 4);
}
constexpr bool FastLevelIsExact() {
  for (int sum = 0; sum < GreySums; ++sum)
    if (FastLevelOfSum(static_cast<uint16_t>(sum)) != GreyLevelOfSum(sum)) return false;
  return true;
}
static_assert(FastLevelIsExact());

// A level's tone at a cell is min(3, (level + Lift) div 16), with Lift
// 16 - DitherOrder; per dither row, repeated along a whole screen row.
constexpr std::array<std::array<uint8_t, ScreenWidth>, 4> MakeLifts() {
  std::array<std::array<uint8_t, ScreenWidth>, 4> lifts{};
  for (int r = 0; r < 4; ++r)
    for (int i = 0; i < ScreenWidth; ++i) lifts[r][i] = static_cast<uint8_t>(16 - DitherOrder[r][i % 4]);
  return lifts;
}
constinit const std::array<std::array<uint8_t, ScreenWidth>, 4> Lifts = MakeLifts();

// The tones of one 24-bit row; pixels past the row's columns in the last
// byte stay at tone 3, white on the screen.
uint8_t gTones[ScreenWidth];

// The screen value of every palette index of the current picture, per
// dither row and column, in the column's two bits.
uint8_t gPaletteColumns[4][4][256];
// For 4-bit pictures, a file byte's two pixels as the first or the second
// half of a screen byte, per dither row.
uint8_t gPairFirstHalf[4][256];
uint8_t gPairSecondHalf[4][256];

}  // namespace

void MakePalettePatterns(int entries) {
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c)
      for (int i = 0; i < entries; ++i)
        gPaletteColumns[r][c][i] = ColumnValue(gProgram.gPaletteGrey[i], r, c);
    if (entries != 16) continue;
    for (int b = 0; b < 256; ++b) {
      gPairFirstHalf[r][b] = gPaletteColumns[r][0][b >> 4] | gPaletteColumns[r][1][b & 15];
      gPairSecondHalf[r][b] = gPaletteColumns[r][2][b >> 4] | gPaletteColumns[r][3][b & 15];
    }
  }
}

void ConvertRow1(const uint8_t* src, uint8_t* dst, int cols, int32_t) {
  int j = 0;
  for (; j < cols / 8; ++j) {
    *dst++ = MonoNibbleTable[src[j] >> 4];
    *dst++ = MonoNibbleTable[src[j] & 15];
  }
  int rest = cols % 8;
  if (rest >= 1) *dst++ = MonoNibbleTable[src[j] >> 4];
  if (rest >= 5) *dst = MonoNibbleTable[src[j] & 15];
}

void ConvertRow2(const uint8_t* src, uint8_t* dst, int cols, int32_t) {
  int j = 0;
  for (; j < cols / 4; ++j) dst[j] = TwoBitTable[src[j]];
  if (cols % 4) dst[j] = TwoBitTable[src[j]];
}

void ConvertRow4(const uint8_t* src, uint8_t* dst, int cols, int32_t ditherRow) {
  int r = ditherRow & 3, whole = cols / 4;
  for (int j = 0; j < whole; ++j) dst[j] = gPairFirstHalf[r][src[2 * j]] | gPairSecondHalf[r][src[2 * j + 1]];
  if (cols & 3) {  // the last pixels; after an odd count, from a high nibble
    unsigned byte = 0;
    for (int i = 4 * whole, k = 0; i < cols; ++i, ++k)
      byte |= gPaletteColumns[r][k][i % 2 == 0 ? src[i / 2] >> 4 : src[i / 2] & 15];
    dst[whole] = static_cast<uint8_t>(byte);
  }
}

void ConvertRow8(const uint8_t* src, uint8_t* dst, int cols, int32_t ditherRow) {
  const uint8_t(*column)[256] = gPaletteColumns[ditherRow & 3];
  int whole = cols / 4;
  for (int j = 0; j < whole; ++j, src += 4)
    dst[j] = column[0][src[0]] | column[1][src[1]] | column[2][src[2]] | column[3][src[3]];
  if (cols & 3) {
    unsigned byte = 0;
    for (int k = 0; k < (cols & 3); ++k) byte |= column[k][src[k]];
    dst[whole] = static_cast<uint8_t>(byte);
  }
}

WIDEST_VECTORS void ConvertRow24(const uint8_t* src, uint8_t* dst, int cols, int32_t ditherRow) {
  const uint8_t* lift = Lifts[ditherRow & 3].data();
  int bytes = (cols + 3) / 4;
  for (int i = 0; i < cols; ++i) {
    auto sum = static_cast<uint16_t>(2 * src[3 * i + 2] + 3 * src[3 * i + 1] + 2 * src[3 * i]);
    auto tone = static_cast<uint8_t>((FastLevelOfSum(sum) + lift[i]) >> 4);
    gTones[i] = tone < 3 ? tone : 3;
  }
  for (int i = cols; i < 4 * bytes; ++i) gTones[i] = 3;
  for (int j = 0; j < bytes; ++j) {
    const uint8_t* t = gTones + 4 * j;
    dst[j] = static_cast<uint8_t>((t[0] | t[1] << 2 | t[2] << 4 | t[3] << 6) ^ 0xFF);
  }
}

namespace {

// The frame every depth shares: the palette, the picture's top rows onto
// the screen, then the tall picture buffer.
void ConvertFrame(FILE* file, const BmpDepth& depth, RowConverter convertRow) {
  const BmpFileHeader& fileHeader = gProgram.gBmpFileHeader;
  const BmpInfoHeader& info = gProgram.gBmpInfoHeader;
  // A dithered depth with a palette takes its pixels' grey levels from it;
  // the 1- and 2-bit depths pass their palettes over.
  if (depth.dithered && depth.paletteEntries) {
    std::fseek(file, static_cast<long>(BmpFileHeaderSize + info.biSize), SEEK_SET);
    ReadGreyPalette(file, depth.paletteEntries, gProgram.gPaletteGrey);
    MakePalettePatterns(depth.paletteEntries);
  }
  int64_t first = fileHeader.bfOffBits;
  if (!gProgram.gTopDown && info.biHeight > ScreenRows)
    first += static_cast<int64_t>(info.biHeight - ScreenRows) * gProgram.gFileRowBytes;
  std::fseek(file, static_cast<long>(first), SEEK_SET);
  for (int k = 0; k < gProgram.gShowRows; ++k) {
    int n = gProgram.gTopDown ? k : gProgram.gShowRows - 1 - k;
    std::fread(gProgram.gRowBuffer, 1, gProgram.gFileRowBytes, file);
    convertRow(gProgram.gRowBuffer, ScreenRow(n), gProgram.gShowCols, n);
  }
  BufferTallPicture(file, convertRow);
}

}  // namespace

void ConvertBmp1(FILE* file) { ConvertFrame(file, *FindBmpDepth(1), ConvertRow1); }
void ConvertBmp2(FILE* file) { ConvertFrame(file, *FindBmpDepth(2), ConvertRow2); }
void ConvertBmp4(FILE* file) { ConvertFrame(file, *FindBmpDepth(4), ConvertRow4); }
void ConvertBmp8(FILE* file) { ConvertFrame(file, *FindBmpDepth(8), ConvertRow8); }
void ConvertBmp24(FILE* file) { ConvertFrame(file, *FindBmpDepth(24), ConvertRow24); }

namespace {

// The converters of each depth, in the order of BmpDepths: a depth added
// there and not here, or here and not there, does not build.
struct DepthConverters {
  uint16_t bits;
  RowConverter row;
  BmpConverter bmp;
};
constexpr DepthConverters Converters[] = {
    {1, ConvertRow1, ConvertBmp1}, {2, ConvertRow2, ConvertBmp2},    {4, ConvertRow4, ConvertBmp4},
    {8, ConvertRow8, ConvertBmp8}, {24, ConvertRow24, ConvertBmp24},
};
constexpr bool FollowBmpDepths() {
  if (std::size(Converters) != BmpDepthCount) return false;
  for (int i = 0; i < BmpDepthCount; ++i)
    if (Converters[i].bits != BmpDepths[i].bits) return false;
  return true;
}
static_assert(FollowBmpDepths(), "the converters of every depth of BmpDepths, in its order");

}  // namespace

RowConverter FindRowConverter(uint16_t bits) {
  const BmpDepth* depth = FindBmpDepth(bits);
  return depth ? Converters[depth - BmpDepths].row : nullptr;
}

BmpConverter FindBmpConverter(uint16_t bits) {
  const BmpDepth* depth = FindBmpDepth(bits);
  return depth ? Converters[depth - BmpDepths].bmp : nullptr;
}
