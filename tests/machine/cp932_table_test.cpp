// The code page 932 table of the page's build against this build's
// conversions, which are the C library's: both must agree on every text.
#include "machine/cp932_table.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>

#include "machine/codepage.h"

namespace {

std::string Utf8(char32_t c) {
  std::string s;
  machine::cp932::PutUtf8(s, c);
  return s;
}

std::string Hex(const std::string& bytes) {
  std::string out;
  char two[4];
  for (unsigned char b : bytes) {
    std::snprintf(two, sizeof two, "%02X ", b);
    out += two;
  }
  return out;
}

// Whether the table converts text as the C library does, both ways.
void ExpectSameBothWays(const std::string& text) {
  EXPECT_EQ(machine::cp932::ToUtf8(text), machine::Cp932ToUtf8(text)) << "from code page 932: " << Hex(text);
  EXPECT_EQ(machine::cp932::FromUtf8(text), machine::Utf8ToCp932(text)) << "from UTF-8: " << Hex(text);
}

TEST(Cp932Table, DecodesEveryCodeAsTheCLibrary) {
  for (int b = 0; b < 0x100; ++b) {
    std::string one(1, static_cast<char>(b));
    ASSERT_EQ(machine::cp932::ToUtf8(one), machine::Cp932ToUtf8(one)) << Hex(one);
  }
  for (int lead = 0; lead < 0x100; ++lead)
    for (int trail = 0; trail < 0x100; ++trail) {
      std::string two{static_cast<char>(lead), static_cast<char>(trail)};
      ASSERT_EQ(machine::cp932::ToUtf8(two), machine::Cp932ToUtf8(two)) << Hex(two);
    }
}

TEST(Cp932Table, EncodesEveryCharacterAsTheCLibrary) {
  for (char32_t c = 0; c < 0x110000; c = c == 0xD7FF ? 0xE000 : c + 1) {
    std::string one = Utf8(c);
    ASSERT_EQ(machine::cp932::FromUtf8(one), machine::Utf8ToCp932(one)) << "U+" << std::hex << static_cast<unsigned>(c);
  }
}

TEST(Cp932Table, TheCharactersCodedTwiceAndTheSingleBytes) {
  struct Row {
    const char* utf8;
    const char* cp932;
  };
  // Characters with two or three codes, and those encoded as a code that
  // decodes to another character: the table gives the C library's choice.
  const Row rows[] = {
      {"\u2252", "\x81\xE0"}, {"\u2160", "\x87\x54"}, {"\u2170", "\xFA\x40"}, {"\uFFE2", "\x81\xCA"},
      {"\u00AC", "\x81\xCA"}, {"\u00A5", "\x5C"},     {"\u203E", "\x7E"},     {"\u2014", "\x81\x5C"},
      {"\uFF61", "\xA1"},     {"\uFF9F", "\xDF"},     {"\\~", "\\~"},         {"\u7E8A", "\xFA\x5C"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(machine::cp932::FromUtf8(row.utf8), row.cp932) << row.utf8;
    ExpectSameBothWays(row.utf8);
    ExpectSameBothWays(row.cp932);
  }
}

TEST(Cp932Table, NamesAndMalformedTexts) {
  const std::string texts[] = {
      "\u590F\u4F11\u307F.bmp", "caf\u00E9.bmp", "\uFF76\uFF9E\uFF7F\uFF9E.BMP", "",
      // Characters the C library leaves out, and the ones beside them.
      "A\U000E0001B", "\U000DFFFF", "\U000E0080", "\U000E007F\u3042",
      // Malformed UTF-8: overlong, surrogate, beyond U+10FFFF, cut, stray.
      "\xC0\x80", "\xC1\xBF", "\xE0\x80\x80", "\xE0\x9F\xBF", "\xED\xA0\x80", "\xED\xBF\xBF", "\xF0\x8F\xBF\xBF",
      "\xF4\x90\x80\x80", "\xF5\x80\x80\x80", "\xFE", "\xFF", "\x80", "A\xE3\x81", "\xE3\x81" "A", "\xF3\xA0\x80",
      // Malformed code page 932: a lead cut, a trail out of range, no character.
      "\x82\xA0\x82", "\x81\x0A", "\x81\x7F", "\x81\xFD", "\x80", "\xA0", "\xFD", "\x85\x40", "\xEF\xFC",
  };
  for (const std::string& text : texts) ExpectSameBothWays(text);
}

// Texts made at random of characters, single bytes, lead bytes and trail
// bytes, so that the way the table splits a text is tested with the table.
TEST(Cp932Table, RandomTextsAsTheCLibrary) {
  std::mt19937 random(932);
  const std::string pieces[] = {"A", "\\", "\x81", "\x82", "\x9F", "\xE0", "\xFA", "\xFC", "\x40", "\x7F",
                                "\xA0", "\xA1", "\xDF", "\xFD", "\xFF", "\xE3", "\x80", "\xBF", "\xC2", "\xF0"};
  for (int n = 0; n < 200000; ++n) {
    std::string text;
    for (int k = static_cast<int>(random() % 6); k >= 0; --k)
      text += random() % 3 ? pieces[random() % std::size(pieces)] : std::string(1, static_cast<char>(random()));
    ExpectSameBothWays(text);
    if (HasFailure()) return;
  }
}

}  // namespace
