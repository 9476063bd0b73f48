/*
 * Turns SDL key presses into 16-bit BIOS keys. BiosKeyOf tries the fixed keys, then letters and
 * digits, and leaves the rest to KeypadKey, whose empty result means no key. TogglesFullScreen is
 * a separate test to make first: BiosKeyOf ignores Alt, so Alt+Enter would still come out as
 * Enter.
 */
#include "frontends/sdl_keys.h"

#include "machine/pc_keys.h"

namespace frontends {

namespace {

using namespace machine;

// The scan code is the high byte: 0x48 with '8' (0x38) gives 0x4838.
uint16_t Key(uint8_t scan, uint8_t ch) { return static_cast<uint16_t>(scan << 8 | ch); }

// The keypad's arrows without Num Lock: character 00h, unlike the grey arrows' E0h.
std::optional<uint16_t> KeypadKey(SDL_Keycode sym, bool numLock) {
  struct Pad {
    SDL_Keycode sym;
    uint8_t scan;
    char digit;
    bool arrow;
  } pads[] = {{SDLK_KP_8, 0x48, '8', true}, {SDLK_KP_2, 0x50, '2', true}, {SDLK_KP_4, 0x4B, '4', true},
              {SDLK_KP_6, 0x4D, '6', true}, {SDLK_KP_ENTER, 0xE0, '\r', false}};
  for (const Pad& pad : pads) {
    if (pad.sym != sym) continue;
    if (!pad.arrow) return Key(pad.scan, static_cast<uint8_t>(pad.digit));
    // Keypad 8 is 0x4838 with Num Lock and 0x4800 without; Enter has returned above, the same
    // either way.
    return numLock ? Key(pad.scan, static_cast<uint8_t>(pad.digit)) : Key(pad.scan, 0x00);
  }
  return std::nullopt;
}

}  // namespace

std::optional<uint16_t> BiosKeyOf(const SDL_Keysym& key) {
  bool shift = (key.mod & KMOD_SHIFT) != 0;
  switch (key.sym) {
    case SDLK_UP: return PcKeyUp;
    case SDLK_DOWN: return PcKeyDown;
    case SDLK_LEFT: return PcKeyLeft;
    case SDLK_RIGHT: return PcKeyRight;
    case SDLK_ESCAPE: return PcKeyEsc;
    case SDLK_SPACE: return PcKeySpace;
    case SDLK_RETURN: return PcKeyEnter;
    case SDLK_TAB: return PcKeyTab;
    case SDLK_BACKSPACE: return PcKeyBackspace;
    default: break;
  }
  // SDL gives a letter key the same code with or without Shift, so the case comes from the
  // modifier; Caps Lock is not looked at.
  if (key.sym >= SDLK_a && key.sym <= SDLK_z)
    return PcCharacterKey(static_cast<char>((shift ? 'A' : 'a') + (key.sym - SDLK_a)));
  if (key.sym >= SDLK_0 && key.sym <= SDLK_9) return PcCharacterKey(static_cast<char>('0' + (key.sym - SDLK_0)));
  return KeypadKey(key.sym, (key.mod & KMOD_NUM) != 0);
}

bool TogglesFullScreen(const SDL_Keysym& key) {
  bool alt = (key.mod & KMOD_ALT) != 0;
  return key.sym == SDLK_F11 || (alt && (key.sym == SDLK_RETURN || key.sym == SDLK_KP_ENTER));
}

}  // namespace frontends
