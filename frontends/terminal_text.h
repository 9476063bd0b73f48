// Text in a terminal's cells, for the status line and the program's text:
// lines cut or wrapped at a width in cells, never inside a UTF-8 sequence, a
// wide character taking two cells.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace frontends {

// The longest start of `line` that fits in `columns` cells; utf8: the text
// is UTF-8, else each byte takes a cell.
std::string FitCells(std::string_view line, int columns, bool utf8);

// The last `rows` lines of `text`, a line longer than `columns` cells going
// on on the next; the line end that ends the text begins no line.
std::vector<std::string> LastLines(std::string_view text, int columns, int rows, bool utf8);

// What the program printed since the last wait for a key, to be read while
// it waits; its end only, enough for any screen.
class ProgramText {
 public:
  void printed(std::string_view text);
  // The program waits: what was printed before the wait a key answered is over.
  void waiting();
  // A key answered the wait.
  void answered() { answered_ = true; }
  const std::string& text() const { return text_; }

 private:
  static constexpr size_t Kept = 16384;
  std::string text_;
  bool answered_ = false;
};

}  // namespace frontends
