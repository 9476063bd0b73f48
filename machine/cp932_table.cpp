/*
 * Converts text between code page 932 and UTF-8 from constant tables, without the C library's
 * help. Decoding looks a code up by lead and trail byte; encoding uses a reverse table built from
 * the same data on first use. Both directions work character by character and give up on the whole
 * text at the first one that cannot be converted.
 */
#include "machine/cp932_table.h"

#include <array>

namespace machine::cp932 {

namespace {

// The rows of the table by lead byte; null for a byte that leads none.
const std::array<const LeadRow*, 256>& RowsByLead() {
  // Built once, on the first call; initialisation of a function's static is thread-safe in C++.
  static const std::array<const LeadRow*, 256> rows = [] {
    std::array<const LeadRow*, 256> byLead{};
    for (size_t i = 0; i < kLeadRowCount; ++i) byLead[kLeadRows[i].lead] = &kLeadRows[i];
    return byLead;
  }();
  return rows;
}

// The code of each character U+0000 to U+FFFF: the last code that decodes
// to it, but for the exceptions.
const std::array<uint16_t, 0x10000>& Codes() {
  // Later steps overwrite earlier ones: single bytes, then double-byte codes in table order, then
  // the exceptions, which must come last to prevail. Characters that no step reaches keep kNone.
  static const std::array<uint16_t, 0x10000> codes = [] {
    std::array<uint16_t, 0x10000> of;
    of.fill(kNone);
    for (int b = 0; b < 256; ++b)
      if (kSingleBytes[b] != kNone) of[kSingleBytes[b]] = static_cast<uint16_t>(b);
    for (size_t i = 0; i < kLeadRowCount; ++i)
      for (int t = kFirstTrail; t <= kLastTrail; ++t)
        if (uint16_t c = kLeadRows[i].characters[t - kFirstTrail]; c != kNone)
          of[c] = static_cast<uint16_t>(kLeadRows[i].lead << 8 | t);
    for (size_t i = 0; i < kEncodingExceptionCount; ++i)
      of[kEncodingExceptions[i].character] = kEncodingExceptions[i].code;
    return of;
  }();
  return codes;
}

}  // namespace

// Reads one character at i, which must be within the text, and moves i past it; on failure i stays
// where it was.
std::optional<char32_t> TakeUtf8(std::string_view text, size_t& i) {
  auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  unsigned char lead = byte(i);
  if (lead < 0x80) return ++i, lead;
  // Continuation bytes, C0h and C1h (which could only begin overlong forms) and anything above F4h
  // get length 0 and are refused.
  size_t n = lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3 : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
  if (n == 0 || i + n > text.size()) return std::nullopt;
  // The mask keeps the lead's payload bits: 1Fh, 0Fh or 07h for 2, 3 or 4 bytes. E3 81 82 goes 3h,
  // C1h, 3042h as six bits are added at a time.
  char32_t c = lead & (0x7F >> n);
  for (size_t k = 1; k < n; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return std::nullopt;
    c = c << 6 | (byte(i + k) & 0x3F);
  }
  static constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
  // kLeast is indexed by length, so E0 80 80, which decodes to 0, is refused as below 800h.
  // Surrogates and values past 10FFFFh are refused too.
  if (c < kLeast[n] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
  i += n;
  return c;
}

// Codes below 100h are single bytes; above that, the high byte is the lead and the low one the
// trail. Gives kNone for a code without a character.
uint16_t CharacterOf(uint16_t code) {
  if (code < 0x100) return kSingleBytes[code];
  int trail = code & 0xFF;
  const LeadRow* row = RowsByLead()[code >> 8];
  if (!row || trail < kFirstTrail || trail > kLastTrail) return kNone;
  return row->characters[trail - kFirstTrail];
}

uint16_t CodeOfCharacter(char32_t character) { return character < 0x10000 ? Codes()[character] : kNone; }

std::optional<std::string> ToUtf8(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size();) {
    auto b = static_cast<unsigned char>(text[i]);
    uint16_t c = kSingleBytes[b];
    // A byte with no character of its own is taken as a lead and needs a trail; one at the end of
    // the text fails the conversion.
    if (c != kNone) {
      ++i;
    } else {
      if (i + 1 == text.size()) return std::nullopt;
      c = CharacterOf(static_cast<uint16_t>(b << 8 | static_cast<unsigned char>(text[i + 1])));
      if (c == kNone) return std::nullopt;
      i += 2;
    }
    PutUtf8(out, c);
  }
  return out;
}

std::optional<std::string> FromUtf8(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size();) {
    std::optional<char32_t> c = TakeUtf8(text, i);
    if (!c) return std::nullopt;
    // Characters in this range vanish from the output without failing it; TakeUtf8 has already
    // moved i past them.
    if (*c >= kDroppedFirst && *c <= kDroppedLast) continue;
    uint16_t code = CodeOfCharacter(*c);
    if (code == kNone) return std::nullopt;
    // The lead byte goes first: code 82A0h is written as 82h, A0h, while 41h is a single byte.
    if (code > 0xFF) out += static_cast<char>(code >> 8);
    out += static_cast<char>(code & 0xFF);
  }
  return out;
}

}  // namespace machine::cp932
