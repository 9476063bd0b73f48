// The host's names and console text in code page 932: ASCII passes without
// the converter, and must come out exactly as the converter would make it.
#include <gtest/gtest.h>

#include <string>

#include "host/codepage.h"
#include "machine/codepage.h"

namespace {

std::string EveryAsciiCharacter() {
  std::string text;
  for (int c = 1; c < 0x80; ++c) text += static_cast<char>(c);
  return text;
}

TEST(CodePage, AsciiPassesAsTheConverterWouldMakeIt) {
  const std::string ascii = EveryAsciiCharacter();
  EXPECT_EQ(host::ToCp932(ascii), machine::Utf8ToCp932(ascii));
  EXPECT_EQ(host::Cp932ToUtf8Lossy(ascii), machine::Cp932ToUtf8(ascii));
}

TEST(CodePage, OtherTextIsStillConverted) {
  const std::string utf8 = "\xE5\x86\x99\xE7\x9C\x9F.bmp";  // two kanji, then ASCII
  const std::string cp932 = "\x8E\xCA\x90\x5E.bmp";
  EXPECT_EQ(host::ToCp932(utf8), cp932);
  EXPECT_EQ(host::Cp932ToUtf8Lossy(cp932), utf8);
  EXPECT_EQ(host::ToCp932("\xF0\x9F\x98\x80"), std::nullopt);  // no counterpart in code page 932
  EXPECT_EQ(host::Cp932ToUtf8Lossy("a\x80z"), "a?z");
}

}  // namespace
