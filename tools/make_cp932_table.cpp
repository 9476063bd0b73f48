// Writes machine/cp932_table_data.cpp, the code page 932 table for builds
// whose C library has no code page 932 converter (the page), from this C
// library's own converter, so that both builds convert alike:
//   make_cp932_table > machine/cp932_table_data.cpp
// Decoding: the character of every single byte and of every double-byte code.
// Encoding: the last code (single bytes, then double, ascending) that
// decodes to a character is taken as its code; the characters the converter
// encodes otherwise, or not at all, are listed as exceptions, and the one
// range of characters it leaves out.
#include <cstdint>
#include <cstdio>
#include <iconv.h>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "machine/cp932_table.h"

namespace {

using machine::cp932::kFirstTrail;
using machine::cp932::kLastTrail;
using machine::cp932::kNone;

class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (ok()) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  std::optional<std::string> operator()(const std::string& text) const {
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    char out[16];
    char* in = const_cast<char*>(text.data());
    size_t inLeft = text.size();
    char* dst = out;
    size_t outLeft = sizeof out;
    if (iconv(cd_, &in, &inLeft, &dst, &outLeft) == static_cast<size_t>(-1)) return std::nullopt;
    if (iconv(cd_, nullptr, nullptr, &dst, &outLeft) == static_cast<size_t>(-1)) return std::nullopt;
    return std::string(out, dst);
  }

 private:
  iconv_t cd_;
};

std::string Utf8(char32_t c) {
  std::string s;
  if (c < 0x80) {
    s += static_cast<char>(c);
  } else if (c < 0x800) {
    s += static_cast<char>(0xC0 | (c >> 6));
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    s += static_cast<char>(0xE0 | (c >> 12));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    s += static_cast<char>(0xF0 | (c >> 18));
    s += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  }
  return s;
}

// The one code of a code page 932 text, or kNone.
uint16_t OneCode(const std::optional<std::string>& text) {
  if (!text || text->empty() || text->size() > 2) return kNone;
  auto b0 = static_cast<unsigned char>((*text)[0]);
  return text->size() == 1 ? b0 : static_cast<uint16_t>(b0 << 8 | static_cast<unsigned char>((*text)[1]));
}

void PrintValues(const std::vector<uint16_t>& values) {
  for (size_t i = 0; i < values.size(); ++i)
    std::printf("%s0x%04X,%s", i % 12 ? " " : "    ", values[i], i % 12 == 11 || i + 1 == values.size() ? "\n" : "");
}

}  // namespace

int main() {
  const Converter decode("UTF-8", "CP932");
  const Converter encode("CP932", "UTF-8");
  if (!decode.ok() || !encode.ok()) {
    std::fprintf(stderr, "make_cp932_table: the C library has no code page 932 converter\n");
    return 1;
  }
  // The characters the table can hold (U+0000 to U+FFFF), by their UTF-8.
  std::map<std::string, char32_t> characters;
  for (char32_t c = 0; c < 0x10000; c = c == 0xD7FF ? 0xE000 : c + 1) characters[Utf8(c)] = c;
  bool beyond = false;  // a code decoded to no character the table can hold
  auto character = [&](const std::optional<std::string>& text) -> uint16_t {
    if (!text) return kNone;
    auto found = characters.find(*text);
    if (found == characters.end()) beyond = true;
    return found == characters.end() ? kNone : static_cast<uint16_t>(found->second);
  };

  std::vector<uint16_t> single(256, kNone);
  std::vector<uint8_t> leads;
  std::map<uint8_t, std::vector<uint16_t>> rows;
  for (int b = 0; b < 256; ++b) single[b] = character(decode(std::string(1, static_cast<char>(b))));
  for (int lead = 0x80; lead < 0x100; ++lead) {
    if (single[lead] != kNone) continue;
    std::vector<uint16_t> row;
    bool any = false;
    for (int trail = kFirstTrail; trail <= kLastTrail; ++trail) {
      std::string code{static_cast<char>(lead), static_cast<char>(trail)};
      row.push_back(character(decode(code)));
      any |= row.back() != kNone;
    }
    // No pair outside the trail bytes may decode, or the table would miss it.
    for (int trail = 0; trail < 0x100; ++trail) {
      if (trail >= kFirstTrail && trail <= kLastTrail) continue;
      if (decode(std::string{static_cast<char>(lead), static_cast<char>(trail)})) {
        std::fprintf(stderr, "make_cp932_table: %02X %02X decodes outside the trail bytes\n", lead, trail);
        return 1;
      }
    }
    if (any) rows[static_cast<uint8_t>(lead)] = row;
  }
  if (beyond) {
    std::fprintf(stderr, "make_cp932_table: a code decodes to what the table cannot hold\n");
    return 1;
  }

  // The code each character would take by the rule above.
  std::map<char32_t, uint16_t> lastCode;
  for (int b = 0; b < 256; ++b)
    if (single[b] != kNone) lastCode.insert_or_assign(single[b], b);
  for (const auto& [lead, row] : rows)
    for (size_t t = 0; t < row.size(); ++t)
      if (row[t] != kNone) lastCode.insert_or_assign(row[t], static_cast<uint16_t>(lead << 8 | (kFirstTrail + t)));
  std::vector<std::pair<char32_t, uint16_t>> exceptions;
  std::vector<std::pair<char32_t, char32_t>> dropped;  // characters encoded as nothing
  for (char32_t c = 0; c < 0x110000; c = c == 0xD7FF ? 0xE000 : c + 1) {
    std::optional<std::string> encoded = encode(Utf8(c));
    if (encoded && encoded->empty()) {
      if (!dropped.empty() && dropped.back().second + 1 == c) {
        dropped.back().second = c;
      } else {
        dropped.emplace_back(c, c);
      }
      continue;
    }
    uint16_t code = OneCode(encoded);
    if (encoded && code == kNone) {
      std::fprintf(stderr, "make_cp932_table: U+%X encodes to more than one code\n", static_cast<unsigned>(c));
      return 1;
    }
    auto taken = lastCode.find(c);
    uint16_t expected = taken == lastCode.end() ? kNone : taken->second;
    if (code != expected) {
      if (c > 0xFFFF) {
        std::fprintf(stderr, "make_cp932_table: U+%X beyond the table's characters encodes\n", static_cast<unsigned>(c));
        return 1;
      }
      exceptions.emplace_back(c, code);
    }
  }

  if (dropped.size() > 1) {
    std::fprintf(stderr, "make_cp932_table: the characters encoded as nothing are not one range\n");
    return 1;
  }
  if (dropped.empty()) dropped.emplace_back(1, 0);

  std::printf("// Code page 932 as the Linux build's C library converts it. Generated by\n"
              "// tools/make_cp932_table; do not edit.\n"
              "#include \"machine/cp932_table.h\"\n\nnamespace machine::cp932 {\n\n");
  std::printf("// The character of each single byte; kNone for a lead byte or none.\n"
              "const uint16_t kSingleBytes[256] = {\n");
  PrintValues(single);
  std::printf("};\n\n// The characters of the double-byte codes, a row per lead byte, trail bytes\n"
              "// %02X to %02X.\nconst LeadRow kLeadRows[] = {\n", kFirstTrail, kLastTrail);
  for (const auto& [lead, row] : rows) {
    std::printf("  {0x%02X, {\n", lead);
    PrintValues(row);
    std::printf("  }},\n");
  }
  std::printf("};\nconst size_t kLeadRowCount = sizeof kLeadRows / sizeof kLeadRows[0];\n\n"
              "// The characters not encoded as the last code that decodes to them: their\n"
              "// code, or kNone.\nconst CodeOf kEncodingExceptions[] = {\n");
  for (const auto& [c, code] : exceptions) std::printf("  {0x%04X, 0x%04X},\n", static_cast<unsigned>(c), code);
  std::printf("};\nconst size_t kEncodingExceptionCount = sizeof kEncodingExceptions / sizeof kEncodingExceptions[0];\n\n"
              "// The characters encoded as nothing: they are left out.\n"
              "const char32_t kDroppedFirst = 0x%X;\nconst char32_t kDroppedLast = 0x%X;\n\n"
              "}  // namespace machine::cp932\n",
              static_cast<unsigned>(dropped[0].first), static_cast<unsigned>(dropped[0].second));
  return 0;
}
