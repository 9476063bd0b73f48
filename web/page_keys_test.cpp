/*
 * Runs BiosKeyOfEvent over a table of browser events and compares each result with the exact key
 * word expected, including 0 for events that match no key.
 */
#include "web/page_keys.h"

#include <gtest/gtest.h>

namespace web {
namespace {

TEST(PageKeys, BrowserKeysAsTheBiosDeliversThem) {
  struct Case {
    const char* code;
    const char* key;
    bool shift;
    // Scan code high, character low: KeyA gives 0x1E61, scan 1Eh with 'a' (61h), and Shift changes
    // only the low byte, to 41h.
    uint16_t bios;
  } cases[] = {
      {"ArrowUp", "ArrowUp", false, 0x48E0},  {"ArrowDown", "ArrowDown", false, 0x50E0},
      {"ArrowLeft", "ArrowLeft", false, 0x4BE0}, {"ArrowRight", "ArrowRight", false, 0x4DE0},
      {"Escape", "Escape", false, 0x011B},    {"Space", " ", false, 0x3920},
      {"Enter", "Enter", false, 0x1C0D},      {"Tab", "Tab", false, 0x0F09},
      {"Backspace", "Backspace", false, 0x0E08},
      {"KeyA", "a", false, 0x1E61},           {"KeyA", "A", true, 0x1E41},
      {"KeyZ", "z", false, 0x2C7A},           {"Digit0", "0", false, 0x0B30},
      {"Digit7", "7", false, 0x0837},
      // The keypad: arrows without Num Lock carry character 00h, digits with it.
      {"Numpad8", "ArrowUp", false, 0x4800},  {"Numpad8", "8", false, 0x4838},
      {"Numpad2", "ArrowDown", false, 0x5000}, {"NumpadEnter", "Enter", false, 0xE00D},
      // Keys the handheld's keyboard does not have.
      {"F1", "F1", false, 0},                 {"ShiftLeft", "Shift", true, 0},
      {"Key", "", false, 0},                  {"KeyAB", "", false, 0},
      {"Digit", "", false, 0},                {"", "", false, 0},
  };
  // EXPECT_EQ carries on after a mismatch, so one run reports every failing row, told apart by its
  // code and key.
  for (const Case& c : cases)
    EXPECT_EQ(BiosKeyOfEvent(c.code, c.key, c.shift), c.bios) << c.code << " " << c.key;
}

}  // namespace
}  // namespace web
