// The pictures sent to terminals: decoded back, every terminal pixel is the
// grey of its screen pixel, at the screen's own size or a whole multiple.
#include "frontends/terminal_pictures.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "machine/shown_screen.h"

namespace {

int PatternValue(int x, int y) { return (x + y / 3 + x * y % 7) & 3; }

using machine::GreyOfValue;
using Shown = machine::ShownScreen;
constexpr int ScreenHeight = Shown::Height;
constexpr int ScreenWidth = Shown::Width;

// Every screen value in a pattern that a resampling would blur; packed here
// by hand so that the shared reading is checked against it too.
std::vector<uint8_t> PatternScreen() {
  std::vector<uint8_t> screen(Shown::Bytes);
  for (int y = 0; y < ScreenHeight; ++y)
    for (int x = 0; x < ScreenWidth; ++x)
      screen[Shown::Stride * y + x / 4] |= static_cast<uint8_t>(PatternValue(x, y) << (2 * (x % 4)));
  return screen;
}

int ValueAt(const std::vector<uint8_t>& screen, int x, int y) { return Shown::ValueAt(screen.data(), x, y); }

struct Decoded {
  int width = 0, height = 0;
  std::vector<int> grey;  // -1 where no pixel was set
  std::map<int, int> registers;
};

// A sixel decoder for what the encoder writes: raster size, registers in
// percent, "#n" colour choices, "!n" repeats, "$" and "-".
Decoded DecodeSixel(const std::string& text) {
  Decoded d;
  EXPECT_EQ(text.rfind("\x1bP0;1;0q\"1;1;", 0), 0u);
  size_t at = text.find('"') + 5;
  d.width = std::stoi(text.substr(at));
  d.height = std::stoi(text.substr(text.find(';', at) + 1));
  d.grey.assign(static_cast<size_t>(d.width) * d.height, -1);
  at = text.find('#', at);
  int colour = 0, x = 0, band = 0;
  while (at < text.size() && text[at] != '\x1b') {
    char c = text[at];
    if (c == '#') {
      size_t end = at + 1;
      colour = std::stoi(text.substr(end));
      while (isdigit(static_cast<unsigned char>(text[end]))) ++end;
      if (text[end] == ';') {  // a register: "#n;2;r;g;b"
        int r = std::stoi(text.substr(end + 3));
        d.registers[colour] = (r * 255 + 50) / 100;
        end = text.find_first_not_of("0123456789;", end);
      }
      at = end;
      continue;
    }
    int repeat = 1;
    if (c == '!') {
      repeat = std::stoi(text.substr(at + 1));
      at = text.find_first_not_of("0123456789", at + 1);
      c = text[at];
    }
    if (c == '$') {
      x = 0;
    } else if (c == '-') {
      x = 0;
      band += 6;
    } else {
      int bits = c - '?';
      for (int k = 0; k < repeat; ++k, ++x)
        for (int row = 0; row < 6; ++row)
          if (bits & (1 << row) && band + row < d.height && x < d.width)
            d.grey[static_cast<size_t>(band + row) * d.width + x] = d.registers[colour];
    }
    ++at;
  }
  return d;
}

std::string Unbase64(const std::string& text) {
  std::string out;
  int bits = 0;
  uint32_t group = 0;
  for (char c : text) {
    const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    const char* p = std::strchr(digits, c);
    if (!p || c == '\0') continue;
    group = group << 6 | static_cast<uint32_t>(p - digits);
    if ((bits += 6) >= 8) out += static_cast<char>(group >> (bits -= 8));
  }
  return out;
}

// The one reading of screen memory that every output uses: the leftmost of a
// byte's four pixels in its low bits, rows 256 bytes apart, none of the
// 96 bytes past a row's 160 read.
TEST(ShownScreen, ValuesAreThePixelsInOrder) {
  std::vector<uint8_t> screen = PatternScreen();
  for (int y = 0; y < ScreenHeight; ++y) std::fill_n(screen.begin() + Shown::Stride * y + 160, 96, 0xE4);
  machine::ScreenValues values;
  machine::ReadScreenValues(screen.data(), values);
  for (int y = 0; y < ScreenHeight; ++y)
    for (int x = 0; x < ScreenWidth; ++x) ASSERT_EQ(values[y * ScreenWidth + x], PatternValue(x, y)) << x << "," << y;
  uint8_t one[Shown::Stride] = {0xE4};  // values 0, 1, 2, 3 from the left
  for (int x = 0; x < 4; ++x) EXPECT_EQ(Shown::ValueAt(one, x, 0), x);
}

TEST(TerminalPictures, SixelIsThePixelsAtEachScale) {
  std::vector<uint8_t> screen = PatternScreen();
  for (int scale : {1, 2}) {
    Decoded d = DecodeSixel(frontends::SixelPicture(screen.data(), scale));
    ASSERT_EQ(d.width, ScreenWidth * scale);
    ASSERT_EQ(d.height, ScreenHeight * scale);
    ASSERT_EQ(d.registers.size(), 4u);
    int wrong = 0;
    for (int y = 0; y < d.height; ++y)
      for (int x = 0; x < d.width; ++x) {
        int want = GreyOfValue[ValueAt(screen, x / scale, y / scale)];
        int got = d.grey[static_cast<size_t>(y) * d.width + x];
        wrong += std::abs(got - want) > 1;  // registers are in whole per cent
      }
    EXPECT_EQ(wrong, 0) << "scale " << scale;
  }
}

TEST(TerminalPictures, KittyReplacesOnePictureInPieces) {
  std::vector<uint8_t> screen = PatternScreen();
  std::string text = frontends::KittyPicture(screen.data(), 1, 7);
  // The first piece names the picture and its placement; the others carry data.
  ASSERT_EQ(text.rfind("\x1b_Ga=T,f=24,o=z,s=640,v=240,i=7,p=1,C=1,q=2,m=1;", 0), 0u);
  std::string data;
  size_t pieces = 0;
  for (size_t at = 0; (at = text.find("\x1b_G", at)) != std::string::npos; ++pieces) {
    size_t semi = text.find(';', at), end = text.find("\x1b\\", at);
    ASSERT_LE(end - semi - 1, 4096u);
    std::string keys = text.substr(at + 3, semi - at - 3);
    if (pieces) {
      EXPECT_TRUE(keys == "m=1" || keys == "m=0") << keys;
    }
    data += text.substr(semi + 1, end - semi - 1);
    at = end;
  }
  EXPECT_NE(text.find("m=0;"), std::string::npos);
  std::string packed = Unbase64(data);
  std::vector<uint8_t> rgb(ScreenWidth * ScreenHeight * 3);
  uLongf size = rgb.size();
  ASSERT_EQ(uncompress(rgb.data(), &size, reinterpret_cast<const Bytef*>(packed.data()), packed.size()), Z_OK);
  ASSERT_EQ(size, rgb.size());
  for (int y = 0; y < ScreenHeight; ++y)
    for (int x = 0; x < ScreenWidth; ++x)
      ASSERT_EQ(rgb[(y * ScreenWidth + x) * 3], GreyOfValue[ValueAt(screen, x, y)]) << x << "," << y;
  EXPECT_EQ(frontends::KittyDelete(7), "\x1b_Ga=d,d=I,i=7,q=2\x1b\\");
}

TEST(TerminalPictures, Iterm2SendsAFourGreyBmpAtItsPixelSize) {
  std::vector<uint8_t> screen = PatternScreen();
  std::string file = frontends::BmpFile(screen.data(), 2);
  ASSERT_EQ(file.size(), 14u + 40 + 16 + 640u * 240 * 2);
  // Bottom-up rows of two pixels a byte: the top-left pixel is in the last row.
  size_t last = 70 + 640u * (480 - 1);
  EXPECT_EQ((static_cast<uint8_t>(file[last]) >> 4), ValueAt(screen, 0, 0));
  std::string text = frontends::Iterm2Picture(screen.data(), 1);
  EXPECT_NE(text.find("width=640px;height=240px;preserveAspectRatio=0:"), std::string::npos);
}

TEST(TerminalPictures, ScaleIsTheLargestWholeOneThatFits) {
  struct Case { int width, height, scale; };
  for (Case c : {Case{640, 240, 1}, Case{639, 240, 0}, Case{640, 239, 0}, Case{1300, 500, 2}, Case{1920, 480, 2},
                 Case{1920, 1080, 3}, Case{0, 0, 0}})
    EXPECT_EQ(frontends::PictureScale(c.width, c.height), c.scale) << c.width << "x" << c.height;
}

}  // namespace
