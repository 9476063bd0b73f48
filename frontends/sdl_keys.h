// Keys of the window as a PC keyboard's BIOS delivers them.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <optional>

namespace frontends {

// The 16-bit BIOS key (scan code, character) of a key press, if it is one
// the handheld's keyboard has.
std::optional<uint16_t> BiosKeyOf(const SDL_Keysym& key);

}  // namespace frontends
