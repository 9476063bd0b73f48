/*
 * Copies text byte by byte, putting a backslash escape in place of control characters; the two
 * entry points differ only in whether a line feed passes unchanged.
 */
#include "host/visible_text.h"

#include <cstdio>

namespace host {

namespace {

void Escape(unsigned char c, std::string& out) {
  static const char* const named = "\a\b\t\n\v\f\r";
  static const char* const letters = "abtnvfr";
  // The two strings run in step: 0Ah is found at the place of "n" and gives \n. A byte not found,
  // such as 1Bh, goes on to three octal digits, \033.
  for (int i = 0; named[i]; ++i) {
    if (named[i] == static_cast<char>(c)) {
      out += '\\';
      out += letters[i];
      return;
    }
  }
  char octal[8];
  std::snprintf(octal, sizeof octal, "\\%03o", c);
  out += octal;
}

std::string Visible(std::string_view text, bool utf8, bool lineEnds) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    auto c = static_cast<unsigned char>(text[i]);
    if ((c == '\n' && lineEnds) || (c >= 0x20 && c < 0x7F)) {
      out += static_cast<char>(c);
    } else if (c < 0x20 || c == 0x7F) {
      Escape(c, out);
    } else if (utf8 && c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) < 0xA0 &&
               static_cast<unsigned char>(text[i + 1]) >= 0x80) {
      // The pair C2h 9Bh is one character: ++i takes its second byte too, which alone is shown, as
      // \233.
      Escape(static_cast<unsigned char>(text[++i]), out);  // U+0080 to U+009F
    } else if (!utf8 && c < 0xA0) {
      Escape(c, out);
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

}  // namespace

std::string VisibleText(std::string_view text, bool utf8) { return Visible(text, utf8, true); }

std::string VisibleLine(std::string_view text, bool utf8) { return Visible(text, utf8, false); }

}  // namespace host
