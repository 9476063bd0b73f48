/*
 * Finds a character's rows by binary search, so the table must stay sorted by ascending character;
 * a gap in it gives null.
 */
#include "host/label_font.h"

#include <algorithm>

namespace host::label_font {

const uint8_t* RowsOf(char32_t character) {
  const Glyph* end = kGlyphs + kGlyphCount;
  const Glyph* found = std::lower_bound(kGlyphs, end, character,
                                        [](const Glyph& glyph, char32_t c) { return glyph.character < c; });
  return found != end && found->character == character ? found->rows : nullptr;
}

}  // namespace host::label_font
