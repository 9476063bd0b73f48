/*
 * Turns a browser key event into a BIOS key word by trying the named keys, then letters and
 * digits, then the keypad; the first match wins. The event's key text is read for the keypad
 * alone. Letters follow code and Shift, so Caps Lock does not change them.
 */
#include "web/page_keys.h"

#include <optional>

#include "machine/pc_keys.h"

namespace web {

namespace {

// Scan code in the high byte, character in the low: 0x48 with '8' gives 0x4838.
uint16_t Key(uint8_t scan, uint8_t ch) { return static_cast<uint16_t>(scan << 8 | ch); }

// The keypad: its arrows without Num Lock give character 00h, unlike the grey arrows' E0h.
uint16_t KeypadKey(const std::string& code, const std::string& key) {
  struct Pad {
    const char* code;
    uint8_t scan;
    char digit;
  } pads[] = {{"Numpad8", 0x48, '8'}, {"Numpad2", 0x50, '2'}, {"Numpad4", 0x4B, '4'}, {"Numpad6", 0x4D, '6'}};
  if (code == "NumpadEnter") return Key(0xE0, '\r');
  for (const Pad& pad : pads) {
    if (code != pad.code) continue;
    // With Num Lock on, key is the digit itself; otherwise it is a name such as ArrowUp.
    bool numLock = key.size() == 1 && key[0] == pad.digit;
    return numLock ? Key(pad.scan, static_cast<uint8_t>(pad.digit)) : Key(pad.scan, 0x00);
  }
  return 0;
}

}  // namespace

uint16_t BiosKeyOfEvent(const std::string& code, const std::string& key, bool shift) {
  using namespace machine;
  struct Named {
    const char* code;
    uint16_t key;
  } named[] = {{"ArrowUp", PcKeyUp},   {"ArrowDown", PcKeyDown}, {"ArrowLeft", PcKeyLeft},
               {"ArrowRight", PcKeyRight}, {"Escape", PcKeyEsc},   {"Space", PcKeySpace},
               {"Enter", PcKeyEnter},  {"Tab", PcKeyTab},        {"Backspace", PcKeyBackspace}};
  for (const Named& n : named)
    if (code == n.code) return n.key;
  std::optional<uint16_t> character;
  // The exact length turns away "Key" and "KeyAB" and keeps code[3] within the string.
  if (code.size() == 4 && code.starts_with("Key") && code[3] >= 'A' && code[3] <= 'Z')
    character = PcCharacterKey(static_cast<char>((shift ? 'A' : 'a') + (code[3] - 'A')));
  if (code.size() == 6 && code.starts_with("Digit")) character = PcCharacterKey(code[5]);
  if (character) return *character;
  return KeypadKey(code, key);
}

}  // namespace web
