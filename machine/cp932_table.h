// Code page 932 by table, for builds whose C library has no converter for it
// (the page): the same conversions as the Linux build's, generated from its C
// library by tools/make_cp932_table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace machine::cp932 {

// No character, or no code.
constexpr uint16_t kNone = 0xFFFF;
// The trail bytes a double-byte code may have.
constexpr int kFirstTrail = 0x40;
constexpr int kLastTrail = 0xFC;

struct LeadRow {
  uint8_t lead;
  uint16_t characters[kLastTrail - kFirstTrail + 1];
};
struct CodeOf {
  uint16_t character;
  uint16_t code;
};

// The generated table (cp932_table_data.cpp).
extern const uint16_t kSingleBytes[256];
extern const LeadRow kLeadRows[];
extern const size_t kLeadRowCount;
extern const CodeOf kEncodingExceptions[];
extern const size_t kEncodingExceptionCount;
extern const char32_t kDroppedFirst;
extern const char32_t kDroppedLast;

// One code (a byte, or lead << 8 | trail) and one character; kNone for none
// (and for the characters left out).
uint16_t CharacterOf(uint16_t code);
uint16_t CodeOfCharacter(char32_t character);

// Appends the UTF-8 form of a character (below U+110000, not a surrogate).
inline void PutUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// The character of the well-formed UTF-8 sequence at text[i], advancing i;
// nullopt for a malformed one (overlong, a surrogate, beyond U+10FFFF, cut).
std::optional<char32_t> TakeUtf8(std::string_view text, size_t& i);

// Whole-text conversions; nullopt when a character has no counterpart or the
// text is not well formed.
std::optional<std::string> ToUtf8(std::string_view text);
std::optional<std::string> FromUtf8(std::string_view text);

}  // namespace machine::cp932
