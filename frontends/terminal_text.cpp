/*
 * Measures text in terminal cells, and keeps the recent output to be shown. Cutting and wrapping
 * both rest on BytesThatFit, which steps over whole characters and so returns a byte count that is
 * a valid place to cut.
 */
#include "frontends/terminal_text.h"

#include <glib.h>

namespace frontends {

namespace {

// How many bytes of `text` fit in `columns` cells.
size_t BytesThatFit(std::string_view text, int columns, bool utf8) {
  size_t at = 0;
  for (int used = 0; at < text.size();) {
    size_t size = 1;
    int cells = 1;
    if (utf8) {
      gunichar c = g_utf8_get_char_validated(text.data() + at, static_cast<gssize>(text.size() - at));
      // The two values mark an invalid and an incomplete sequence. Only a validated character may
      // advance by its lead byte's length, which else could pass the end of the text.
      if (c != static_cast<gunichar>(-1) && c != static_cast<gunichar>(-2)) {
        size = static_cast<size_t>(g_utf8_skip[static_cast<unsigned char>(text[at])]);
        cells = g_unichar_iszerowidth(c) ? 0 : g_unichar_iswide(c) ? 2 : 1;
      }  // else a byte of no character, which the terminal shows in one cell
    }
    // A wide character is not split: with 4 of 5 cells used it stays out. One of zero width still
    // joins a full line.
    if (used + cells > columns) break;
    used += cells;
    at += size;
  }
  return at;
}

}  // namespace

std::string FitCells(std::string_view line, int columns, bool utf8) {
  return std::string(line.substr(0, BytesThatFit(line, columns, utf8)));
}

std::vector<std::string> LastLines(std::string_view text, int columns, int rows, bool utf8) {
  std::vector<std::string> lines;
  if (rows <= 0 || columns <= 0) return lines;
  if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
  if (text.empty()) return lines;
  for (size_t start = 0;;) {
    size_t end = text.find('\n', start);
    std::string_view line = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    // The body runs once even for an empty line, so blank lines keep their row.
    do {
      size_t fits = BytesThatFit(line, columns, utf8);
      // Without this, a wide character in a one-column terminal would take no bytes and the loop
      // would not end.
      if (fits == 0) fits = BytesThatFit(line, 2, utf8);  // a character wider than the line has one of its own
      lines.emplace_back(line.substr(0, fits));
      line.remove_prefix(fits);
    } while (!line.empty());
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  // Counted after wrapping, so the top of a long line may be dropped.
  if (lines.size() > static_cast<size_t>(rows)) lines.erase(lines.begin(), lines.end() - rows);
  return lines;
}

void ProgramText::printed(std::string_view text) {
  // Output after an answered key starts afresh, even if no new wait came between.
  waiting();
  text_ += text;
  if (text_.size() <= Kept) return;
  // Cuts after a line end where possible: with 20000 bytes the search starts at 3616, and a line
  // end at 3700 removes 3701 bytes.
  size_t cut = text_.find('\n', text_.size() - Kept);
  text_.erase(0, cut == std::string::npos ? text_.size() - Kept : cut + 1);
}

void ProgramText::waiting() {
  if (answered_) text_.clear();
  answered_ = false;
}

}  // namespace frontends
