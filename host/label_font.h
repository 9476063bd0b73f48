// The small bitmap font of the names under a contact sheet's pictures: the
// 6 x 13 fixed font of X11's misc fonts (public domain), its glyphs of
// Latin, Greek and Cyrillic (U+0020 to U+04FF) and the ellipsis, generated
// by tools/make_label_font.
#pragma once

#include <cstddef>
#include <cstdint>

namespace host::label_font {

constexpr int Width = 6;
constexpr int Height = 13;

struct Glyph {
  char32_t character;
  uint8_t rows[Height];  // top row first, the leftmost pixel in bit 7
};

// The generated table (label_font_data.cpp), by character.
extern const Glyph kGlyphs[];
extern const size_t kGlyphCount;

// The rows of a character's glyph; null when the font has none.
const uint8_t* RowsOf(char32_t character);

}  // namespace host::label_font
