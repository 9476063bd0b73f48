#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/contact_sheet.h"

namespace {

using host::label_font::RowsOf;

std::vector<const uint8_t*> Glyphs(std::u32string text) {
  std::vector<const uint8_t*> glyphs;
  for (char32_t c : text) glyphs.push_back(RowsOf(c));
  return glyphs;
}

// Each character its glyph; what the font cannot draw, a "?"; a name too
// long for its line keeps its end behind an ellipsis.
TEST(ContactSheetNames, AreDrawnAsTheyCanBe) {
  std::string longName = std::string(120, 'd') + "/IMG_0042.JPG";
  struct Row {
    std::string name;
    size_t cells;
    std::u32string shown;
  } rows[] = {
      {"pics/A.BMP", 40, U"pics/A.BMP"},
      {"\xC3\xA9t\xC3\xA9 \xD0\x96.bmp", 40, U"\u00E9t\u00E9 \u0416.bmp"},  // Latin-1 and Cyrillic
      {"\xE5\x86\x99\xE7\x9C\x9F.jpg", 40, U"??.jpg"},  // no glyphs in the font
      {"a\x1B[2Jb\tc", 40, U"a?[2Jb?c"},  // control characters
      {"\xFF\xC3(x\xE2\x82", 40, U"?" U"?(x??"},  // not UTF-8, and cut short
      {"ABCDEF", 6, U"ABCDEF"},
      {"ABCDEFG", 6, U"\u2026CDEFG"},
      {longName, 20, U"\u2026" + std::u32string(6, U'd') + U"/IMG_0042.JPG"},
  };
  for (const Row& row : rows) EXPECT_EQ(host::LabelGlyphs(row.name, row.cells), Glyphs(row.shown)) << row.name;
  for (char32_t c : std::u32string(U"?\u2026AZaz09.~_-/"))
    EXPECT_NE(RowsOf(c), nullptr) << static_cast<unsigned>(c);
}

}  // namespace
