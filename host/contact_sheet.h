// The contact sheet of --contact-sheet: every picture the run showed, in
// order, as the screen was when the program went on from it, four across at
// 1 x with each picture's name under it, written when the run ends as one
// PNG of the handheld's four greys.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/label_font.h"
#include "machine/machine.h"
#include "machine/shown_screen.h"

namespace host {

// The name under a picture: its glyphs (label_font's rows) for a line of at
// most `cells` characters. A character the font lacks, a control character
// among them, or a byte that is no UTF-8 shows as "?"; a name too long shows
// as "…" and its end, where the file's own name stands.
std::vector<const uint8_t*> LabelGlyphs(std::string_view name, size_t cells);

class ContactSheet {
 public:
  // The sheet's layout, in pixels: a frame of black around each picture, its
  // name below it, and white margins around and between the pictures.
  static constexpr int Across = 4;
  static constexpr int Margin = 8;
  static constexpr int Frame = 1;
  static constexpr int NameGap = 3;  // from the frame down to the name
  static constexpr int CellWidth = machine::ShownScreen::Width + 2 * Frame;
  static constexpr int CellHeight = machine::ShownScreen::Height + 2 * Frame + NameGap + label_font::Height;

  explicit ContactSheet(const machine::ScreenBytes& screen) : screen_(screen) {}

  // The screen as it is now: the latest state of the picture shown.
  void capture();
  // The latest state captured becomes the next picture on the sheet.
  void add(std::string name);
  // Where picture i's top-left pixel lies on the sheet.
  static int LeftOf(size_t i) { return Margin + static_cast<int>(i % Across) * (CellWidth + Margin) + Frame; }
  static int TopOf(size_t i) { return Margin + static_cast<int>(i / Across) * (CellHeight + Margin) + Frame; }

  // False (with a reason) when the file cannot be written. A run that showed
  // nothing gives a sheet of one empty place.
  bool write(const std::string& path, std::string& reason) const;

 private:
  struct Picture {
    std::string name;
    std::vector<uint8_t> bytes;  // the shown rows, 160 bytes each, as screen memory holds them
  };
  void drawRow(int y, uint8_t* values) const;
  void drawCell(const Picture& picture, int y, uint8_t* values) const;

  const machine::ScreenBytes& screen_;
  std::vector<uint8_t> latest_;
  std::vector<Picture> pictures_;
};

}  // namespace host
