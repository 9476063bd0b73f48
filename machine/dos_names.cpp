/*
 * Checks, folds, compares and splits names byte by byte in a double-byte code page, and builds
 * short aliases for names DOS cannot hold. The scans step over a double-byte character whole,
 * since its second byte can equal a letter or a backslash. An alias takes two steps: AliasPartsOf
 * reduces the name to a base and an extension, then MakeAlias adds the number. No state is kept,
 * so choosing a number not yet in use is left to the caller.
 */
#include "machine/dos_names.h"

#include <cstring>

#include "machine/codepage.h"

namespace machine {

namespace {

bool IsTrailByte(unsigned char b) { return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC); }

bool IsAllowedSingle(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return true;
  if (c >= 'a' && c <= 'z') return true;
  if (c >= '0' && c <= '9') return true;
  if (c >= 0xA1 && c <= 0xDF) return true;  // half-width katakana
  return c != 0 && std::strchr("!#$%&'()-@^_`{}~", c) != nullptr;
}

// Length of the character at text[i]: 2 for a complete double-byte
// character, 1 for an allowed single byte, 0 for anything DOS refuses.
size_t CharLength(std::string_view text, size_t i) {
  auto c = static_cast<unsigned char>(text[i]);
  if (IsLeadByte(c)) {
    if (i + 1 < text.size() && IsTrailByte(static_cast<unsigned char>(text[i + 1]))) return 2;
    return 0;
  }
  return IsAllowedSingle(c) ? 1 : 0;
}

bool IsValidField(std::string_view field, size_t maxBytes) {
  if (field.empty() || field.size() > maxBytes) return false;
  for (size_t i = 0; i < field.size();) {
    size_t n = CharLength(field, i);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

// Allowed characters of text, upper case, at most maxBytes, never half a character.
std::string AliasField(std::string_view text, size_t maxBytes) {
  std::string out;
  for (size_t i = 0; i < text.size();) {
    size_t n = CharLength(text, i);
    // A refused byte, such as a lead byte without a valid second one, is used up alone and becomes
    // an underscore unless it is a space or dot; the byte after it is then judged on its own.
    if (n == 0) {
      char c = text[i];
      ++i;
      if (c == ' ' || c == '.') continue;
      if (out.size() + 1 > maxBytes) break;
      out += '_';
      continue;
    }
    if (out.size() + n > maxBytes) break;
    out.append(text.substr(i, n));
    i += n;
  }
  return FoldDosName(out);
}

}  // namespace

std::string FoldDosName(std::string_view name) {
  std::string out(name);
  for (size_t i = 0; i < out.size(); ++i) {
    auto c = static_cast<unsigned char>(out[i]);
    if (IsLeadByte(c)) {
      ++i;
    } else if (c >= 'a' && c <= 'z') {
      out[i] = static_cast<char>(c - 'a' + 'A');
    }
  }
  return out;
}

int CompareFolded(std::string_view a, std::string_view b) {
  bool trailA = false, trailB = false;  // the byte is the second of a double-byte character
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
    auto x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    unsigned char fx = !trailA && x >= 'a' && x <= 'z' ? static_cast<unsigned char>(x - 'a' + 'A') : x;
    unsigned char fy = !trailB && y >= 'a' && y <= 'z' ? static_cast<unsigned char>(y - 'a' + 'A') : y;
    if (fx != fy) return fx < fy ? -1 : 1;
    // A second byte may itself lie in the lead range, so it must not start another character.
    trailA = !trailA && IsLeadByte(x);
    trailB = !trailB && IsLeadByte(y);
  }
  return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

bool IsValidShortName(std::string_view name) {
  size_t dot = name.find('.');
  if (dot == std::string_view::npos) return IsValidField(name, 8);
  // A second dot lands in the extension and is refused there; a trailing dot leaves an empty
  // extension, which is refused too.
  return IsValidField(name.substr(0, dot), 8) && IsValidField(name.substr(dot + 1), 3);
}

std::vector<std::string> SplitDosPath(std::string_view path) {
  std::vector<std::string> parts;
  std::string current;
  for (size_t i = 0; i < path.size(); ++i) {
    auto c = static_cast<unsigned char>(path[i]);
    // A lead byte at the very end has no partner and is kept as a plain byte.
    if (IsLeadByte(c) && i + 1 < path.size()) {
      current += path[i];
      current += path[++i];
    } else if (c == '\\' || c == '/') {
      if (!current.empty()) parts.push_back(current);
      current.clear();
    } else {
      current += path[i];
    }
  }
  if (!current.empty()) parts.push_back(current);
  return parts;
}

AliasParts AliasPartsOf(std::string_view name) {
  size_t dot = name.rfind('.');
  // A dot found only at the front starts no extension: ".profile" gives the base PROFIL and an
  // empty extension.
  if (dot == 0 || dot == std::string_view::npos) dot = name.size();
  AliasParts parts{AliasField(name.substr(0, dot), 6),
                   dot < name.size() ? AliasField(name.substr(dot + 1), 3) : ""};
  if (parts.base.empty()) parts.base = "_";
  return parts;
}

std::string MakeAlias(const AliasParts& parts, unsigned n) {
  std::string tail = "~" + std::to_string(n);
  size_t room = tail.size() < 8 ? 8 - tail.size() : 0;
  size_t keep = 0;
  // The base is cut only between characters: for n = 12 the tail takes 3 bytes and leaves 5, so a
  // base of three double-byte characters keeps two, 4 bytes.
  for (size_t i = 0; i < parts.base.size();) {
    i += IsLeadByte(static_cast<unsigned char>(parts.base[i])) ? 2 : 1;
    if (i > room) break;
    keep = i;
  }
  std::string alias = parts.base.substr(0, keep) + tail;
  if (!parts.ext.empty()) alias += "." + parts.ext;
  return alias;
}

}  // namespace machine
