/*
 * Checks the key translation and the full-screen toggle against tables of presses, each built by
 * Press from a key code and its modifiers.
 */
#include "frontends/sdl_keys.h"

#include <gtest/gtest.h>

namespace {

// Zeroed first, so the scancode is 0: the functions tested read the key code and modifiers alone.
SDL_Keysym Press(SDL_Keycode sym, Uint16 mod = KMOD_NONE) {
  SDL_Keysym key{};
  key.sym = sym;
  key.mod = mod;
  return key;
}

// Grey arrows end in E0h, keypad arrows in 00h or, with Num Lock, their digit; Shift turns 0x1E61
// into 0x1E41, changing the character but not the scan code. F1 stands for keys that give nothing.
TEST(WindowKeys, AsAPcKeyboardsBiosDeliversThem) {
  struct Row {
    SDL_Keycode sym;
    Uint16 mod;
    std::optional<uint16_t> key;
  } rows[] = {
      {SDLK_UP, KMOD_NONE, 0x48E0},       {SDLK_DOWN, KMOD_NONE, 0x50E0},    {SDLK_LEFT, KMOD_NONE, 0x4BE0},
      {SDLK_RIGHT, KMOD_NONE, 0x4DE0},    {SDLK_KP_8, KMOD_NONE, 0x4800},    {SDLK_KP_2, KMOD_NONE, 0x5000},
      {SDLK_KP_8, KMOD_NUM, 0x4838},      {SDLK_ESCAPE, KMOD_NONE, 0x011B},  {SDLK_SPACE, KMOD_NONE, 0x3920},
      {SDLK_RETURN, KMOD_NONE, 0x1C0D},   {SDLK_KP_ENTER, KMOD_NONE, 0xE00D}, {SDLK_TAB, KMOD_NONE, 0x0F09},
      {SDLK_BACKSPACE, KMOD_NONE, 0x0E08}, {SDLK_a, KMOD_NONE, 0x1E61},     {SDLK_a, KMOD_LSHIFT, 0x1E41},
      {SDLK_z, KMOD_NONE, 0x2C7A},        {SDLK_0, KMOD_NONE, 0x0B30},       {SDLK_9, KMOD_NONE, 0x0A39},
      {SDLK_F1, KMOD_NONE, std::nullopt},
  };
  // The key code is printed on failure to tell which row failed, and the remaining rows still run.
  for (const Row& row : rows) EXPECT_EQ(frontends::BiosKeyOf(Press(row.sym, row.mod)), row.key) << row.sym;
}

// Either Alt key counts, and F11 toggles even with Shift held; Enter alone or with Ctrl must not.
TEST(WindowKeys, FullScreenIsF11OrAltEnterAndNothingElse) {
  struct Row {
    SDL_Keycode sym;
    Uint16 mod;
    bool toggles;
  } rows[] = {
      {SDLK_F11, KMOD_NONE, true},      {SDLK_F11, KMOD_LSHIFT, true}, {SDLK_RETURN, KMOD_LALT, true},
      {SDLK_RETURN, KMOD_RALT, true},   {SDLK_KP_ENTER, KMOD_LALT, true}, {SDLK_RETURN, KMOD_NONE, false},
      {SDLK_RETURN, KMOD_LCTRL, false}, {SDLK_a, KMOD_LALT, false},    {SDLK_F10, KMOD_NONE, false},
  };
  for (const Row& row : rows) EXPECT_EQ(frontends::TogglesFullScreen(Press(row.sym, row.mod)), row.toggles) << row.sym;
}

}  // namespace
