// Text for a terminal: control characters that names may carry (C0, DEL,
// C1) shown as visible escapes, as ls does, so that a file's name can never
// drive the terminal nor begin a line of its own.
#pragma once

#include <string>
#include <string_view>

namespace host {

// utf8: C1 controls are the characters U+0080 to U+009F; otherwise every
// byte from 80h to 9Fh is taken for one, as a terminal without UTF-8 does.
std::string VisibleText(std::string_view text, bool utf8);

// The same for text that must stay one line (a message, the status line):
// a line end too is an escape.
std::string VisibleLine(std::string_view text, bool utf8);

}  // namespace host
