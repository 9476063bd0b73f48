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

// Code page 932 lead bytes of double-byte characters.
inline bool IsLeadByte(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

}  // namespace machine
