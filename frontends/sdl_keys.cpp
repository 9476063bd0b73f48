#include "frontends/sdl_keys.h"

namespace frontends {

namespace {

// Scan codes of the letters a to z and of the digits 0 to 9.
constexpr uint8_t LetterScan[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                    0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                    0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
constexpr uint8_t DigitScan[10] = {0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A};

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
    return numLock ? Key(pad.scan, static_cast<uint8_t>(pad.digit)) : Key(pad.scan, 0x00);
  }
  return std::nullopt;
}

}  // namespace

std::optional<uint16_t> BiosKeyOf(const SDL_Keysym& key) {
  bool shift = (key.mod & KMOD_SHIFT) != 0;
  switch (key.sym) {
    case SDLK_UP: return Key(0x48, 0xE0);
    case SDLK_DOWN: return Key(0x50, 0xE0);
    case SDLK_LEFT: return Key(0x4B, 0xE0);
    case SDLK_RIGHT: return Key(0x4D, 0xE0);
    case SDLK_ESCAPE: return Key(0x01, 0x1B);
    case SDLK_SPACE: return Key(0x39, 0x20);
    case SDLK_RETURN: return Key(0x1C, 0x0D);
    case SDLK_TAB: return Key(0x0F, 0x09);
    case SDLK_BACKSPACE: return Key(0x0E, 0x08);
    default: break;
  }
  if (key.sym >= SDLK_a && key.sym <= SDLK_z) {
    int i = key.sym - SDLK_a;
    return Key(LetterScan[i], static_cast<uint8_t>((shift ? 'A' : 'a') + i));
  }
  if (key.sym >= SDLK_0 && key.sym <= SDLK_9) {
    int i = key.sym - SDLK_0;
    return Key(DigitScan[i], static_cast<uint8_t>('0' + i));
  }
  return KeypadKey(key.sym, (key.mod & KMOD_NUM) != 0);
}

}  // namespace frontends
