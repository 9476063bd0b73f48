/*
 * Collects copies of the screen and lays them out as one PNG. A captured state waits until it is
 * added under a name, and drawing happens only at the end, one pixel row at a time: each row
 * starts white, the sheet row finds the pictures it crosses, and each of them draws its own slice.
 */
#include "host/contact_sheet.h"

#include <algorithm>

#include "host/png_image.h"
#include "machine/cp932_table.h"

namespace host {

namespace {

using Shown = machine::ShownScreen;
namespace font = label_font;

constexpr int RowBytes = Shown::Width / 4;
constexpr uint8_t White = 0, Black = 3;

// The font must hold "?", since the drawing reads the rows without a null check.
const uint8_t* GlyphOf(char32_t c) {
  const uint8_t* rows = font::RowsOf(c);
  return rows ? rows : font::RowsOf(U'?');
}

}  // namespace

std::vector<const uint8_t*> LabelGlyphs(std::string_view name, size_t cells) {
  std::vector<const uint8_t*> glyphs;
  for (size_t i = 0; i < name.size();) {
    std::optional<char32_t> c = machine::cp932::TakeUtf8(name, i);
    if (!c) ++i;
    glyphs.push_back(GlyphOf(c.value_or(U'?')));
  }
  if (glyphs.size() > cells && cells > 0) {
    // One cell is kept for the ellipsis: 13 glyphs in 10 cells lose the first 4, and the last 9
    // follow it.
    glyphs.erase(glyphs.begin(), glyphs.end() - static_cast<std::ptrdiff_t>(cells - 1));
    glyphs.insert(glyphs.begin(), GlyphOf(U'\u2026'));
  }
  return glyphs;
}

void ContactSheet::capture() {
  latest_.resize(static_cast<size_t>(RowBytes) * Shown::Height);
  for (int y = 0; y < Shown::Height; ++y)
    std::copy_n(screen_.data() + Shown::Stride * y, RowBytes, latest_.data() + RowBytes * y);
}

void ContactSheet::add(std::string name) {
  // The captured state is kept after adding, so a second add without a new capture repeats the
  // same picture.
  if (latest_.empty()) capture();
  pictures_.push_back({std::move(name), latest_});
}

// Row y of one picture's place (0 at the frame's top) into values, which
// start at the frame's left.
void ContactSheet::drawCell(const Picture& picture, int y, uint8_t* values) const {
  const int pictureTop = Frame, pictureBottom = Frame + Shown::Height, nameTop = pictureBottom + Frame + NameGap;
  if (y == 0 || y == pictureBottom) {
    std::fill_n(values, CellWidth, Black);
  } else if (y < pictureBottom) {
    values[0] = values[CellWidth - 1] = Black;
    const uint8_t* row = picture.bytes.data() + RowBytes * (y - pictureTop);
    // Four pixels share a byte, the leftmost in the lowest bits: x = 5 reads byte 1, shifted right
    // by 2.
    for (int x = 0; x < Shown::Width; ++x) values[Frame + x] = (row[x / 4] >> (2 * (x % 4))) & 3;
  } else if (y >= nameTop) {
    std::vector<const uint8_t*> glyphs = LabelGlyphs(picture.name, CellWidth / font::Width);
    for (size_t i = 0; i < glyphs.size(); ++i)
      for (int x = 0; x < font::Width; ++x)
        if (glyphs[i][y - nameTop] & (0x80 >> x)) values[i * font::Width + x] = Black;
  }
}

void ContactSheet::drawRow(int y, uint8_t* values) const {
  const int pitch = CellHeight + Margin;
  // Rows in a margin stay white. The first test also keeps negative values out of the remainder
  // and the division below.
  if (y < Margin || (y - Margin) % pitch >= CellHeight) return;
  size_t first = static_cast<size_t>((y - Margin) / pitch) * Across;
  for (size_t i = first; i < std::min(first + Across, pictures_.size()); ++i)
    drawCell(pictures_[i], (y - Margin) % pitch, values + LeftOf(i) - Frame);
}

bool ContactSheet::write(const std::string& path, std::string& reason) const {
  size_t count = std::max<size_t>(pictures_.size(), 1);
  int across = static_cast<int>(std::min<size_t>(count, Across));
  // Rounds up: 5 pictures give 4 across and 2 down, and the second row's three free places stay
  // white.
  int down = static_cast<int>((count + Across - 1) / Across);
  int width = Margin + across * (CellWidth + Margin), height = Margin + down * (CellHeight + Margin);
  return WriteValuesPng(
      path, width, height,
      [this, width](int y, uint8_t* values) {
        std::fill_n(values, width, White);
        drawRow(y, values);
      },
      reason);
}

}  // namespace host
