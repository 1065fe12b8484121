// SDL's keys on the PC key table: SDL scancodes are the USB usage numbers the table
// uses, SDL's modifier bits are the table's modifier bits. Pure functions, no window
// needed.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "platform/keyboard/keyboard.h"
#include "platform/keyboard/pc_keys.h"

// The code of a key going down with SDL's modifier bits `mod` (KMOD_...): pcKeyFor
// with the character SDL's keycode prints for letters and digits.
KeyCode pcKeyFor(SDL_Scancode scancode, SDL_Keycode keycode, std::uint16_t mod);

bool isModifierKey(SDL_Scancode scancode);
std::uint16_t modifierBitOf(SDL_Scancode scancode);
