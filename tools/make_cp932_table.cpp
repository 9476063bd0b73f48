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
#include <stdexcept>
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
  machine::cp932::PutUtf8(s, c);
  return s;
}

// The one code of a code page 932 text, or kNone.
uint16_t OneCode(const std::optional<std::string>& text) {
  if (!text || text->empty() || text->size() > 2) return kNone;
  auto b0 = static_cast<unsigned char>((*text)[0]);
  return text->size() == 1 ? b0 : static_cast<uint16_t>(b0 << 8 | static_cast<unsigned char>((*text)[1]));
}

// What the converter does, as the table holds it.
struct Table {
  std::vector<uint16_t> single = std::vector<uint16_t>(256, kNone);
  std::map<uint8_t, std::vector<uint16_t>> rows;  // by lead byte, trail bytes kFirstTrail on
  std::vector<std::pair<char32_t, uint16_t>> exceptions;
  char32_t droppedFirst = 1, droppedLast = 0;  // the characters encoded as nothing; none at first
};

// The character of every single byte and double-byte code.
void ReadDecoding(const Converter& decode, Table& table) {
  // The characters the table can hold (U+0000 to U+FFFF), by their UTF-8.
  std::map<std::string, char32_t> characters;
  for (char32_t c = 0; c < 0x10000; c = c == 0xD7FF ? 0xE000 : c + 1) characters[Utf8(c)] = c;
  auto character = [&](const std::string& code) -> uint16_t {
    std::optional<std::string> text = decode(code);
    if (!text) return kNone;
    auto found = characters.find(*text);
    if (found == characters.end()) throw std::runtime_error("a code decodes to what the table cannot hold");
    return static_cast<uint16_t>(found->second);
  };
  for (int b = 0; b < 256; ++b) table.single[b] = character(std::string(1, static_cast<char>(b)));
  for (int lead = 0x80; lead < 0x100; ++lead) {
    if (table.single[lead] != kNone) continue;
    std::vector<uint16_t> row;
    bool any = false;
    for (int trail = 0; trail < 0x100; ++trail) {
      uint16_t c = character(std::string{static_cast<char>(lead), static_cast<char>(trail)});
      bool inRow = trail >= kFirstTrail && trail <= kLastTrail;
      if (!inRow && c != kNone) throw std::runtime_error("a code decodes whose trail byte the table has no room for");
      if (inRow) row.push_back(c);
      any |= c != kNone;
    }
    if (any) table.rows[static_cast<uint8_t>(lead)] = row;
  }
}

// The code of every character, where it is not the last code that decodes to
// it, and the characters encoded as nothing.
void ReadEncoding(const Converter& encode, Table& table) {
  std::map<char32_t, uint16_t> lastCode;
  for (int b = 0; b < 256; ++b)
    if (table.single[b] != kNone) lastCode.insert_or_assign(table.single[b], b);
  for (const auto& [lead, row] : table.rows)
    for (size_t t = 0; t < row.size(); ++t)
      if (row[t] != kNone) lastCode.insert_or_assign(row[t], static_cast<uint16_t>(lead << 8 | (kFirstTrail + t)));
  for (char32_t c = 0; c < 0x110000; c = c == 0xD7FF ? 0xE000 : c + 1) {
    std::optional<std::string> encoded = encode(Utf8(c));
    if (encoded && encoded->empty()) {
      if (table.droppedFirst > table.droppedLast) {
        table.droppedFirst = table.droppedLast = c;
      } else if (table.droppedLast + 1 == c) {
        table.droppedLast = c;
      } else {
        throw std::runtime_error("the characters encoded as nothing are not one range");
      }
      continue;
    }
    uint16_t code = OneCode(encoded);
    if (encoded && code == kNone) throw std::runtime_error("a character encodes to more than one code");
    auto taken = lastCode.find(c);
    if (code == (taken == lastCode.end() ? kNone : taken->second)) continue;
    if (c > 0xFFFF) throw std::runtime_error("a character beyond U+FFFF encodes");
    table.exceptions.emplace_back(c, code);
  }
}

void PrintValues(const std::vector<uint16_t>& values) {
  for (size_t i = 0; i < values.size(); ++i)
    std::printf("%s0x%04X,%s", i % 12 ? " " : "    ", values[i], i % 12 == 11 || i + 1 == values.size() ? "\n" : "");
}

void Print(const Table& table) {
  std::printf("// Code page 932 as the Linux build's C library converts it. Generated by\n"
              "// tools/make_cp932_table; do not edit.\n"
              "#include \"machine/cp932_table.h\"\n\nnamespace machine::cp932 {\n\n");
  std::printf("// The character of each single byte; kNone for a lead byte or none.\n"
              "const uint16_t kSingleBytes[256] = {\n");
  PrintValues(table.single);
  std::printf("};\n\n// The characters of the double-byte codes, a row per lead byte, trail bytes\n"
              "// %02X to %02X.\nconst LeadRow kLeadRows[] = {\n", kFirstTrail, kLastTrail);
  for (const auto& [lead, row] : table.rows) {
    std::printf("  {0x%02X, {\n", lead);
    PrintValues(row);
    std::printf("  }},\n");
  }
  std::printf("};\nconst size_t kLeadRowCount = sizeof kLeadRows / sizeof kLeadRows[0];\n\n"
              "// The characters not encoded as the last code that decodes to them: their\n"
              "// code, or kNone.\nconst CodeOf kEncodingExceptions[] = {\n");
  for (const auto& [c, code] : table.exceptions) std::printf("  {0x%04X, 0x%04X},\n", static_cast<unsigned>(c), code);
  std::printf("};\nconst size_t kEncodingExceptionCount = sizeof kEncodingExceptions / sizeof kEncodingExceptions[0];\n\n"
              "// The characters encoded as nothing: they are left out.\n"
              "const char32_t kDroppedFirst = 0x%X;\nconst char32_t kDroppedLast = 0x%X;\n\n"
              "}  // namespace machine::cp932\n",
              static_cast<unsigned>(table.droppedFirst), static_cast<unsigned>(table.droppedLast));
}

}  // namespace

int main() {
  const Converter decode("UTF-8", "CP932");
  const Converter encode("CP932", "UTF-8");
  if (!decode.ok() || !encode.ok()) {
    std::fprintf(stderr, "make_cp932_table: the C library has no code page 932 converter\n");
    return 1;
  }
  Table table;
  try {
    ReadDecoding(decode, table);
    ReadEncoding(encode, table);
  } catch (const std::runtime_error& error) {
    std::fprintf(stderr, "make_cp932_table: %s\n", error.what());
    return 1;
  }
  Print(table);
  return 0;
}
