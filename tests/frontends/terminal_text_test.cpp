// The status line and the program's text in a terminal's cells.
#include "frontends/terminal_text.h"

#include <gtest/gtest.h>

namespace {

using frontends::FitCells;
using frontends::LastLines;
using Lines = std::vector<std::string>;

TEST(TerminalText, CutInCellsNeverInsideACharacter) {
  struct Case {
    std::string line;
    int columns;
    bool utf8;
    std::string fits;
  } cases[] = {
      {"CHART24.BMP \u2014 battery, slow", 13, true, "CHART24.BMP \u2014"},
      {"\u5909\u63db\u3057\u307e\u3059", 5, true, "\u5909\u63db"},  // wide characters take two cells
      {"\u5909\u63db", 1, true, ""},
      {"caf\xc3\xa9!", 4, true, "caf\xc3\xa9"},
      {"caf\xc3\xa9!", 4, false, "caf\xc3"},  // without UTF-8, a byte a cell
      {"\xff\xfe" "ab", 3, true, "\xff\xfe" "a"},  // bytes of no character: one cell each
      {"short", 80, true, "short"},
      {"", 10, true, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(FitCells(c.line, c.columns, c.utf8), c.fits) << c.line;
}

TEST(TerminalText, TheLastLinesWrappedAtTheWidth) {
  EXPECT_EQ(LastLines("a\nbb\nccc\n", 10, 2, true), (Lines{"bb", "ccc"}));
  EXPECT_EQ(LastLines("a\nbb\nccc\n", 10, 5, true), (Lines{"a", "bb", "ccc"}));
  EXPECT_EQ(LastLines("abcdefgh", 3, 5, true), (Lines{"abc", "def", "gh"}));
  EXPECT_EQ(LastLines("x\n\ny", 3, 5, true), (Lines{"x", "", "y"}));
  EXPECT_EQ(LastLines("\u5909\u63db\u3057", 3, 5, true), (Lines{"\u5909", "\u63db", "\u3057"}));
  EXPECT_EQ(LastLines("\u5909", 1, 5, true), (Lines{"\u5909"}));  // wider than the line, still shown whole
  EXPECT_EQ(LastLines("text\n", 10, 0, true), Lines{});
  EXPECT_EQ(LastLines("", 10, 3, true), Lines{});
  EXPECT_EQ(LastLines("\n", 10, 3, true), Lines{});
}

// What the program printed since the last wait: a wait a key answered ends it.
TEST(TerminalText, ProgramTextSinceTheLastWait) {
  frontends::ProgramText text;
  text.printed("Please push any key\n");
  text.waiting();
  EXPECT_EQ(text.text(), "Please push any key\n");
  text.waiting();  // the same wait, once more
  EXPECT_EQ(text.text(), "Please push any key\n");
  text.answered();
  text.printed("width=640\n");
  text.printed("height=240\n");
  EXPECT_EQ(text.text(), "width=640\nheight=240\n");
  text.answered();
  text.waiting();  // a wait with nothing printed since the last
  EXPECT_EQ(text.text(), "");
  std::string line(99, 'x');
  for (int i = 0; i < 1000; ++i) text.printed(line + "\n");
  EXPECT_LE(text.text().size(), 16384u);
  EXPECT_EQ(text.text().substr(0, 100), line + "\n");  // kept from a line's start
}

}  // namespace
