// Conversion between code page 932, the handheld's, and UTF-8, the host's.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace machine {

// Whole-text conversions; nullopt when a character has no counterpart.
std::optional<std::string> Cp932ToUtf8(std::string_view text);
std::optional<std::string> Utf8ToCp932(std::string_view text);

// As Utf8ToCp932, with every character that has no counterpart as "_".
std::string Utf8ToCp932Lossy(std::string_view text);

// Whether text is plain ASCII, which both code pages spell alike.
inline bool IsAscii(std::string_view text) {
  for (char c : text)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

// Code page 932 lead bytes of double-byte characters.
inline bool IsLeadByte(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

}  // namespace machine
