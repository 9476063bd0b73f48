// Keys of the window as a PC keyboard's BIOS delivers them.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <optional>

namespace frontends {

// The 16-bit BIOS key (scan code, character) of a key press, if it is one
// the handheld's keyboard has.
std::optional<uint16_t> BiosKeyOf(const SDL_Keysym& key);

// Whether a key press is the window's own full-screen toggle (F11, Alt+Enter),
// which the emulated keyboard never sees.
bool TogglesFullScreen(const SDL_Keysym& key);

}  // namespace frontends
