// What the program and the host around it both know of the handheld, written
// once beside the door: the shown part of screen memory, the MGG file's mark
// and extension, and the marker files that tell the handheld's DOS apart.
// Plain constants and one plain test, which need nothing but themselves.
#pragma once

// Screen memory: 256 rows of 256 bytes at segment B000h. Rows 0-239 and of
// each bytes 0-159 are shown, four 2-bit pixels to a byte, the leftmost in
// bits 0-1; 0 white, 1 light grey, 2 dark grey, 3 black.
inline constexpr int ScreenRowStride = 256;
inline constexpr int ScreenRows = 240;
inline constexpr int ScreenRowBytes = 160;
inline constexpr int ScreenWidth = 640;
inline constexpr int ScreenMemorySize = 65536;

// An MGG file begins with this little-endian word.
inline constexpr int MggMark = 256;

// The extension of MGG files, as the program writes it.
inline constexpr const char* MggExtension = ".MGG";

// Whether a name's extension (from its first "." on, the dot included) is
// that of MGG files, in either case of ASCII letters.
inline bool IsMggExtension(const char* ext) {
  auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  for (int i = 0;; ++i) {
    if (fold(ext[i]) != fold(MggExtension[i])) return false;
    if (!MggExtension[i]) return true;
  }
}

// The marker files, which only exist or not: the first on the handheld's
// DOS, the second alone on its DOS in ROM.
inline constexpr const char* SystemMarkerName = "c:\\system\\unikbrom.rev";
inline constexpr const char* RomMarkerName = "c:\\unikbrom.rev";
