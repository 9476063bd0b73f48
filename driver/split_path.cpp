/*
 * Cuts paths and names into parts and joins them again, in buffers the caller sizes. The splitters
 * pass each part through CopyPart, which leaves an empty string when a part does not fit.
 */
#include "driver/split_path.h"

#include <cstdio>
#include <cstring>

namespace {

bool IsLead(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// Copies n bytes of src into a buffer of size bytes, terminated; 0 if too long.
int CopyPart(char* out, size_t size, const char* src, size_t n) {
  // Equal length is already too long, as the terminator needs a byte.
  if (n >= size) {
    if (size > 0) out[0] = '\0';
    return 0;
  }
  std::memcpy(out, src, n);
  out[n] = '\0';
  return 1;
}

}  // namespace

int SplitPath(const char* path, char* dir, size_t dirSize, char* name, size_t nameSize) {
  size_t length = std::strlen(path);
  size_t lastSlash = 0, lastColon = 0;  // position just after each, 0 for none
  for (size_t i = 0; i < length; ++i) {
    auto c = static_cast<unsigned char>(path[i]);
    // The trail byte is skipped unseen: in 83h 5Ch the second byte would otherwise pass for a
    // backslash.
    if (IsLead(c) && i + 1 < length) {
      ++i;
    } else if (c == '\\' || c == '/') {
      lastSlash = i + 1;
    } else if (c == ':') {
      lastColon = i + 1;
    }
  }
  // A slash wins over a colon: "A:\PIC\X.BMP" splits after 7 bytes, "A:X.BMP" after 2.
  size_t split = lastSlash ? lastSlash : lastColon;
  int dirFits = CopyPart(dir, dirSize, path, split);
  int nameFits = CopyPart(name, nameSize, path + split, length - split);
  return dirFits && nameFits;
}

int SplitExt(const char* name, char* base, size_t baseSize, char* ext, size_t extSize) {
  const char* dot = std::strchr(name, '.');
  if (!dot) {
    int baseFits = CopyPart(base, baseSize, name, std::strlen(name));
    // CopyPart stands left of the && so that ext is filled even when the base did not fit.
    return CopyPart(ext, extSize, ".", 1) && baseFits;
  }
  int baseFits = CopyPart(base, baseSize, name, static_cast<size_t>(dot - name));
  int extFits = CopyPart(ext, extSize, dot, std::strlen(dot));
  return baseFits && extFits;
}

int JoinPath(char* out, size_t outSize, const char* a, const char* b, const char* c) {
  // snprintf returns the length it wanted to write, so a cut result shows as n >= outSize.
  int n = std::snprintf(out, outSize, "%s%s%s", a, b, c);
  return n >= 0 && static_cast<size_t>(n) < outSize;
}
