// Makes tests/bad: crafted BMP and MGG files that the program must refuse or
// survive, and expected.txt, what the program prints for each under -d after
// its two lines infile= and FileName= (a line a file: NAME, a tab, the text
// with \n for each line end).
//   make_bad DIR
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "tools/bmp_writer.h"

namespace {

// One file to write and the text expected for it, kept with real line ends until main escapes
// them.
struct Case {
  std::string name;
  std::vector<uint8_t> bytes;
  std::string expected;
};

// Overwrites four bytes in place, low byte first; the buffer must already reach at + 4.
void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
void Put16(std::vector<uint8_t>& b, size_t at, uint16_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}

tools::BmpPicture Picture(uint16_t bits) {
  tools::BmpPicture p;
  p.width = 16;
  p.height = 16;
  p.bits = bits;
  if (bits <= 8) p.palette = tools::GreyPalette(1 << bits);
  // The mask keeps each value within the depth: x = 3, y = 2 gives 93 + 34 = 127, which stays 127
  // at 8 bits and becomes 15 at 4.
  p.pixel = [bits](int32_t x, int32_t y) { return static_cast<uint32_t>(x * 31 + y * 17) & (bits == 24 ? 0xFFFFFF : (1u << bits) - 1); };
  return p;
}

std::vector<uint8_t> Bmp(uint16_t bits = 24) { return tools::EncodeBmp(Picture(bits)); }

// Builds the text expected for a picture whose header is accepted. Callers pass the numbers as
// they will be printed, so a field read as signed must be converted first.
std::string Facts(const std::string& name, long width, long height, int bits, long clrUsed) {
  return name + " is ( " + std::to_string(width) + " * " + std::to_string(height) + " ) " + std::to_string(bits) +
         " bit plane BMP file\nbiClrUsed = " + std::to_string(clrUsed) + "\nPlease push any key\n";
}

// Has no line end, unlike the other messages, so it closes the expected text wherever it is added.
const std::string NoRoom = "No room for working memory";

std::vector<Case> BmpCases() {
  std::vector<Case> cases;
  std::vector<uint8_t> whole = Bmp();
  // Length 54 is the two headers complete with no pixel data: the first length at which the
  // picture's facts are expected instead of a refusal.
  for (size_t length = 0; length <= 54; ++length) {  // headers cut anywhere
    char name[16];
    std::snprintf(name, sizeof name, "CUT%02zu.BMP", length);
    std::vector<uint8_t> cut(whole.begin(), whole.begin() + static_cast<long>(length));
    cases.push_back({name, cut, length < 54 ? "This file is not BMP file\n" : Facts(name, 16, 16, 24, 0)});
  }
  // Spoils one header field of a sound 16 by 16 picture. The offset counts from the start of the
  // file, so 14 is the info header's size, 18 the width, 22 the height, 30 the compression and 46
  // the colour count.
  auto field32 = [](const std::string& name, size_t at, uint32_t value, std::string expected, uint16_t bits = 24) {
    std::vector<uint8_t> b = Bmp(bits);
    Put32(b, at, value);
    return Case{name, b, expected};
  };
  auto field16 = [](const std::string& name, size_t at, uint16_t value, std::string expected) {
    std::vector<uint8_t> b = Bmp();
    Put16(b, at, value);
    return Case{name, b, expected};
  };
  cases.push_back(field32("OFFBITS.BMP", 10, 0x7FFFFFFF, Facts("OFFBITS.BMP", 16, 16, 24, 0)));
  std::vector<uint8_t> palette = Bmp(8);
  // Leaves 100 bytes of palette, 25 entries of four bytes, while the header still counts 256.
  palette.resize(54 + 100);
  cases.push_back({"PALEND.BMP", palette, Facts("PALEND.BMP", 16, 16, 8, 256)});
  const struct {
    const char* name;
    uint32_t value;
  } widths[] = {{"W0.BMP", 0}, {"W1.BMP", 1}, {"WNEG1.BMP", 0xFFFFFFFF}, {"WMAX.BMP", 0x7FFFFFFF}, {"WMIN.BMP", 0x80000000},
                {"WLONG.BMP", 30000}};
  for (const auto& w : widths) {
    long width = static_cast<int32_t>(w.value);
    // A negative width is refused by name. Zero and widths above 21844 get the facts and then
    // NoRoom: 21844 * 3 = 65532 bytes, while 21845 * 3 = 65535 pads to 65536.
    std::string expected = width < 0 ? "biWidth = " + std::to_string(width) + "\n"
                                     : Facts(w.name, width, 16, 24, 0) + (width == 0 || width > 21844 ? NoRoom : "");
    cases.push_back(field32(w.name, 18, w.value, expected));
  }
  const struct {
    const char* name;
    uint32_t value;
  } heights[] = {{"H0.BMP", 0}, {"H1.BMP", 1}, {"HNEG1.BMP", 0xFFFFFFFF}, {"HMAX.BMP", 0x7FFFFFFF}, {"HMIN.BMP", 0x80000000}};
  for (const auto& h : heights) {
    long height = static_cast<int32_t>(h.value);
    // Of the negative heights only the lowest, which has no positive counterpart in 32 bits, is
    // refused; -1 gets the usual facts. Among these cases only HMAX.BMP exceeds 240 and gains the
    // extra line.
    std::string expected = h.value == 0x80000000 ? "biHeight = -2147483648\n"
                                                 : Facts(h.name, 16, height, 24, 0) + (height > 240 ? "ZuriFlag on\n" : "");
    cases.push_back(field32(h.name, 22, h.value, expected));
  }
  for (uint16_t bits : {0, 3, 16, 32, 30000}) {
    // The short form 30K keeps the base name within eight characters, which BITS30000 would
    // exceed.
    std::string name = "BITS" + (bits == 30000 ? std::string("30K") : std::to_string(bits)) + ".BMP";
    cases.push_back(field16(name, 28, bits, Facts(name, 16, 16, bits, 0) + (bits == 0 ? NoRoom : "")));
  }
  const struct {
    uint32_t value;
    int shown;
  } compressions[] = {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {0xFFFF, -1}, {0x10000, 0}, {0x80000000, 0}};
  for (const auto& c : compressions) {
    char name[16];
    std::snprintf(name, sizeof name, "COMP%X.BMP", c.value & 0xFFFF);
    // Values above 0xFFFF are named from their high half, or 0x10000 and 0x80000000 would both be
    // COMP0.BMP; they become COMPH1.BMP and COMPH0.BMP.
    if (c.value > 0xFFFF) std::snprintf(name, sizeof name, "COMPH%X.BMP", c.value >> 16 & 0xFFF);
    cases.push_back(field32(name, 30, c.value, "biCompression = " + std::to_string(c.shown) + "\n"));
  }
  // The colour count prints as the handheld's signed 32-bit long.
  for (uint32_t used : {0u, 256u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu}) {
    char name[16];
    std::snprintf(name, sizeof name, "CLR%X.BMP", used >> 16);
    // 256 >> 16 is 0, the same as for a count of 0, so without a name of its own this file would
    // overwrite CLR0.BMP.
    if (used == 256) std::snprintf(name, sizeof name, "CLR256.BMP");
    cases.push_back(field32(name, 46, used, Facts(name, 16, 16, 24, static_cast<int32_t>(used))));
  }
  for (uint32_t size : {12u, 39u, 41u, 108u, 124u, 125u}) {
    std::string name = "INFO" + std::to_string(size) + ".BMP";
    // Sizes from 40 to 124 are accepted, even 41. Only the size field changes; the bytes after it
    // stay those of a 40-byte header.
    bool refused = size < 40 || size > 124;
    cases.push_back(field32(name, 14, size, refused ? "biSize = " + std::to_string(size) + "\n" : Facts(name, 16, 16, 24, 0)));
  }
  return cases;
}

// The row count in the header and the amount of data are separate arguments, so that a file can
// promise more rows than it holds.
std::vector<uint8_t> Mgg(uint16_t rows, size_t bytesOfRows) {
  std::vector<uint8_t> mgg = {0x00, 0x01, static_cast<uint8_t>(rows), static_cast<uint8_t>(rows >> 8)};
  for (size_t i = 0; i < bytesOfRows; ++i) mgg.push_back(static_cast<uint8_t>(i * 13));
  return mgg;
}

std::vector<Case> MggCases() {
  std::vector<Case> cases;
  for (uint16_t rows : {0, 239, 241, 256, 65535})
    cases.push_back({"ROWS" + std::to_string(rows) + ".MGG", Mgg(rows, 256u * (rows > 300 ? 300 : rows)), ""});
  cases.push_back({"HEAD0.MGG", {}, "HEAD0.MGG isn't MGG format\n"});
  // Three bytes, one short of the four-byte header that Mgg writes.
  cases.push_back({"HEAD3.MGG", {0x00, 0x01, 0xF0}, "HEAD3.MGG isn't MGG format\n"});
  // The data stops 77 bytes into the 101st of the 240 rows promised.
  cases.push_back({"INROW.MGG", Mgg(240, 256 * 100 + 77), ""});
  return cases;
}

std::string Escaped(const std::string& text) {
  std::string out;
  // Line ends become a backslash and an n, so that each case stays on one line of expected.txt.
  for (char c : text) out += c == '\n' ? std::string("\\n") : std::string(1, c);
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_bad DIR\n");
    return 2;
  }
  std::string dir = argv[1];
  std::ofstream expected(dir + "/expected.txt");
  std::vector<Case> cases = BmpCases();
  for (Case& c : MggCases()) cases.push_back(std::move(c));
  for (const Case& c : cases) {
    // The folder must exist already, as WriteFile creates none; the first file that fails ends the
    // program with status 1.
    if (!tools::WriteFile(dir + "/" + c.name, c.bytes)) {
      std::fprintf(stderr, "make_bad: cannot write %s/%s\n", dir.c_str(), c.name.c_str());
      return 1;
    }
    expected << c.name << '\t' << Escaped(c.expected) << '\n';
  }
  // The stream remembers an earlier failure, so an expected.txt that could not be opened is
  // reported here.
  return expected ? 0 : 1;
}
