// SDL keys to PC key codes: the one key table, the shift-state byte from SDL's
// modifier bits, and typed text in code page 437. Pure functions, no window needed.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/keyboard/keyboard.h"

// One cell of the key table: no code, a character, or NUL + a scan code.
using PcCode = std::uint16_t;
constexpr PcCode noCode = 0;
constexpr PcCode character(unsigned char c) { return static_cast<PcCode>(0x100 | c); }
constexpr PcCode scan(unsigned char s) { return static_cast<PcCode>(0x200 | s); }
KeyCode keyCodeOf(PcCode code);

// One physical key with what the PC's extended keyboard interface delivers for it
// alone and with Shift, Ctrl or Alt. Characters that SDL's text input delivers
// (letters, digits, punctuation, Space) are noCode in the plain and Shift columns.
struct PcKey {
  SDL_Scancode key;
  PcCode plain, shift, ctrl, alt;
};
std::span<const PcKey> pcKeyTable();

// The code of a key going down with the modifier bits `mod` (KMOD_...), or empty
// when the key's character comes from text input or the key gives no code. Letters
// and digits are taken by the layout's keycode, every other key by its position.
// Alt wins over Ctrl, Ctrl over Shift. The keypad's digit keys give the cursor
// block's codes unless Num Lock (or Shift with Num Lock off) makes them type digits.
KeyCode pcKeyFor(SDL_Scancode scancode, SDL_Keycode keycode, std::uint16_t mod);

// True for Shift, Ctrl, Alt, the GUI keys and AltGr: keys that only modify.
bool isModifierKey(SDL_Scancode scancode);
// The KMOD_ bit a modifier key sets (0 for other keys).
std::uint16_t modifierBitOf(SDL_Scancode scancode);

// The PC shift-state byte for SDL's modifier bits, with the Insert toggle kept by
// the host. Bits are tested through masks: Num Lock may be on with anything else.
ShiftState shiftStateFor(std::uint16_t mod, bool insertOn);

// Code page 437 character for a Unicode code point, or 0 when it has none (control
// characters included: typed text gives only printable characters).
unsigned char cp437For(char32_t codePoint);
// Typed UTF-8 text as code page 437 characters; characters without a place are dropped.
std::string cp437FromUtf8(std::string_view utf8);
