// How the terminal front-end draws: as the terminal says it can, or forced.
#pragma once

namespace frontends {

enum class TerminalMode {
  Auto,        // from the environment, the terminal database and the terminal's answers
  TrueColor,   // block characters in 24-bit colour
  Palette256,  // block characters in the 256-colour palette's greys
  Palette16,   // block characters in the 16-colour palette: black, dark grey, light grey, white
  Symbols,     // block characters in the terminal's own two colours
  Sixel,       // a sixel picture
  Kitty,       // a kitty graphics picture
  Iterm2,      // an iTerm2 inline picture
};

}  // namespace frontends
