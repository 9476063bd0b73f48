// Which BMP files the handheld shows, written once: the two headers as a file
// stores them, the depths and the row limit, the verdict on a file's headers
// and a refusal's reason in words. The loader judges by it, and so do those
// that look at its pictures from outside (the host, its watch on the
// program, the decoder): it needs nothing beyond the standard library and
// the handheld's facts beside the door.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "platform/handheld.h"

struct BmpFileHeader {
  uint16_t bfType;
  uint32_t bfSize;
  uint16_t bfReserved1;
  uint16_t bfReserved2;
  uint32_t bfOffBits;
};

struct BmpInfoHeader {
  uint32_t biSize;
  int32_t biWidth;
  int32_t biHeight;  // rows; negative when the file stores its top row first
  uint16_t biPlanes;
  uint16_t biBitCount;
  uint32_t biCompression;
  uint32_t biSizeImage;
  int32_t biXPelsPerMeter;
  int32_t biYPelsPerMeter;
  uint32_t biClrUsed;
  uint32_t biClrImportant;
};

// The file header, and both headers as the loader reads them.
inline constexpr size_t BmpFileHeaderSize = 14, BmpHeadSize = 54;
inline constexpr uint16_t BmpType = 0x4D42;  // "BM"
// The information headers the loader reads as the 40-byte one, which each
// of them begins with; and the old 12-byte header, whose sizes are 16-bit.
inline constexpr uint32_t MinInfoSize = 40, MaxInfoSize = 124, CoreInfoSize = 12;
// The longest file row the loader's 16-bit row length holds.
inline constexpr int64_t MaxRowBytes = 65532;

// A depth the program shows: the palette entries its files hold before the
// rows, and whether its pixels become grey levels that are dithered (4, 8
// and 24 bits) or map straight to screen values (1 and 2 bits).
struct BmpDepth {
  uint16_t bits;
  uint16_t paletteEntries;
  bool dithered;
};
enum { BmpDepthCount = 5 };
inline constexpr BmpDepth BmpDepths[BmpDepthCount] = {
    {1, 2, false}, {2, 4, false}, {4, 16, true}, {8, 256, true}, {24, 0, true},
};

// The entry for a bit count, or null when that depth is not shown.
constexpr const BmpDepth* FindBmpDepth(uint16_t bits) {
  for (const BmpDepth& depth : BmpDepths)
    if (depth.bits == bits) return &depth;
  return nullptr;
}

// A file row's length for a width that is not negative: its bits rounded up
// to whole bytes, then to a multiple of 4.
constexpr int64_t BmpRowLength(int32_t width, uint16_t bits) {
  return ((int64_t{width} * bits + 7) / 8 + 3) & ~int64_t{3};
}
// The row length as the loader holds it; 0 when a row has no byte or more
// than MaxRowBytes.
constexpr uint16_t BmpRowBytes(int32_t width, uint16_t bits) {
  int64_t bytes = BmpRowLength(width, bits);
  return bytes > MaxRowBytes ? 0 : static_cast<uint16_t>(bytes);
}
// The widest picture of a depth whose rows the loader holds.
constexpr int32_t WidestBmp(uint16_t bits) { return static_cast<int32_t>(MaxRowBytes * 8 / bits); }

namespace bmp_bytes {
constexpr uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
constexpr uint32_t U32(const uint8_t* p) { return U16(p) | static_cast<uint32_t>(U16(p + 2)) << 16; }
constexpr int32_t S32(const uint8_t* p) { return static_cast<int32_t>(U32(p)); }
}  // namespace bmp_bytes

// The two headers from a file's first size bytes, little-endian; false, and
// nothing decoded, when they are fewer than BmpHeadSize or not "BM".
constexpr bool DecodeBmpHead(const uint8_t* head, size_t size, BmpFileHeader& file, BmpInfoHeader& info) {
  using namespace bmp_bytes;
  if (size < BmpHeadSize || U16(head) != BmpType) return false;
  file = {U16(head), U32(head + 2), U16(head + 6), U16(head + 8), U32(head + 10)};
  const uint8_t* i = head + BmpFileHeaderSize;
  info = {U32(i),      S32(i + 4),  S32(i + 8),  U16(i + 12), U16(i + 14), U32(i + 16),
          U32(i + 20), S32(i + 24), S32(i + 28), U32(i + 32), U32(i + 36)};
  return true;
}

// The width and height a header stores, the old 12-byte header's included
// (as signed 16-bit values); false when the bytes are too few or not "BM".
constexpr bool BmpStoredSize(const uint8_t* head, size_t size, int32_t& width, int32_t& height) {
  using namespace bmp_bytes;
  if (size < BmpFileHeaderSize + CoreInfoSize || U16(head) != BmpType) return false;
  bool core = U32(head + BmpFileHeaderSize) == CoreInfoSize;
  width = core ? static_cast<int16_t>(U16(head + 18)) : S32(head + 18);
  height = core ? static_cast<int16_t>(U16(head + 20)) : S32(head + 22);
  return true;
}

// Whether a picture, bottom-up or top-down alike, lies within the screen.
constexpr bool BmpWithinScreen(const BmpInfoHeader& info) {
  int64_t rows = info.biHeight < 0 ? -int64_t{info.biHeight} : info.biHeight;
  return info.biWidth <= ScreenWidth && rows <= ScreenRows;
}

// What the handheld does with a picture: it shows it, or the first reason
// it refuses it, in the order the loader tests them: the information
// header, then (after the picture's facts under -d) the row, then the depth.
enum BmpVerdict : uint8_t {
  BmpShown,
  BmpNotBmp,              // too short for the headers, or not "BM"
  BmpCompressed,          // biCompression is not 0
  BmpInfoSizeOutOfRange,  // biSize outside MinInfoSize to MaxInfoSize
  BmpNegativeWidth,
  BmpHeightOutOfRange,    // -2147483648, which has no positive row count
  BmpNoRow,               // a row of no byte, or longer than MaxRowBytes
  BmpDepthNotShown,       // biBitCount is none of BmpDepths
};

// The tests on the information header alone.
constexpr BmpVerdict BmpHeaderVerdict(const BmpInfoHeader& info) {
  if (info.biCompression != 0) return BmpCompressed;
  if (info.biSize < MinInfoSize || info.biSize > MaxInfoSize) return BmpInfoSizeOutOfRange;
  if (info.biWidth < 0) return BmpNegativeWidth;
  if (info.biHeight == INT32_MIN) return BmpHeightOutOfRange;
  return BmpShown;
}

// Every test, on decoded headers.
constexpr BmpVerdict BmpVerdictOf(const BmpInfoHeader& info) {
  BmpVerdict verdict = BmpHeaderVerdict(info);
  if (verdict != BmpShown) return verdict;
  if (BmpRowBytes(info.biWidth, info.biBitCount) == 0) return BmpNoRow;
  return FindBmpDepth(info.biBitCount) ? BmpShown : BmpDepthNotShown;
}

// Every test, on a file's first size bytes.
constexpr BmpVerdict BmpVerdictOf(const uint8_t* head, size_t size) {
  BmpFileHeader file{};
  BmpInfoHeader info{};
  return DecodeBmpHead(head, size, file, info) ? BmpVerdictOf(info) : BmpNotBmp;
}

// A refusal in words for a person: "not a BMP picture", or "a BMP picture
// with ..., which the handheld does not show". convertible: the picture
// itself could be shown, only its form (compression, header, depth) is
// refused, so another tool can make one the handheld shows. Where a file
// fails several tests, the words name what a person would mend first: the
// header before its compression field (which a 12-byte header does not
// have), an unshown depth before the length of its rows.
struct BmpReason {
  char text[160];
  bool convertible;
};

namespace bmp_reason {

inline const char* CompressionName(uint32_t compression) {
  switch (compression) {
    case 1: return "RLE compression (8 bits)";
    case 2: return "RLE compression (4 bits)";
    case 3: return "bit-field compression";
    case 4: return "JPEG compression";
    case 5: return "PNG compression";
    case 6: return "alpha bit-field compression";
    default: return nullptr;
  }
}

// What the picture has that the handheld does not show, as "a ... " words.
inline bool Describe(BmpVerdict verdict, const BmpInfoHeader& info, char* what, size_t size) {
  unsigned bits = info.biBitCount;
  switch (verdict) {
    case BmpCompressed:
    case BmpInfoSizeOutOfRange:
      if (info.biSize == CoreInfoSize) {
        std::snprintf(what, size, "an OS/2 header");
      } else if (info.biSize < MinInfoSize || info.biSize > MaxInfoSize) {
        std::snprintf(what, size, "a header of %lu bytes", static_cast<unsigned long>(info.biSize));
      } else if (const char* name = CompressionName(info.biCompression)) {
        std::snprintf(what, size, "%s", name);
      } else {
        std::snprintf(what, size, "compression %lu", static_cast<unsigned long>(info.biCompression));
      }
      return true;
    case BmpNegativeWidth: std::snprintf(what, size, "a negative width"); return false;
    case BmpHeightOutOfRange: std::snprintf(what, size, "a height of -2147483648"); return false;
    default: break;
  }
  if (!FindBmpDepth(info.biBitCount)) {
    std::snprintf(what, size, "%u bits a pixel", bits);
    return bits == 16 || bits == 32;
  }
  int64_t length = BmpRowLength(info.biWidth, info.biBitCount);
  if (length == 0) {
    std::snprintf(what, size, "a width of 0");
  } else {
    std::snprintf(what, size, "rows of %lld bytes, more than %lld", static_cast<long long>(length),
                  static_cast<long long>(MaxRowBytes));
  }
  return false;
}

}  // namespace bmp_reason

// The words for a verdict other than BmpShown, on the headers it was given.
inline BmpReason BmpReasonOf(BmpVerdict verdict, const BmpInfoHeader& info) {
  BmpReason reason{};
  if (verdict == BmpNotBmp) {
    std::snprintf(reason.text, sizeof reason.text, "not a BMP picture");
    return reason;
  }
  char what[80];
  reason.convertible = bmp_reason::Describe(verdict, info, what, sizeof what);
  std::snprintf(reason.text, sizeof reason.text, "a BMP picture with %s, which the handheld does not show", what);
  return reason;
}
