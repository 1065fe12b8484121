// SDL's keys in the keyboard service's terms: SDL scancodes are the USB usage numbers
// the key table uses, SDL's modifier bits are the table's modifier bits. Pure
// functions, no window needed.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "platform/keyboard/keyboard.h"

inline KeyId keyIdOf(SDL_Scancode scancode) { return static_cast<KeyId>(scancode); }

// The key of a key event as SDL makes it count: a modifier key by its keycode, as
// SDL's own modifier state goes (AltGr, where the layout makes it Mode, is Mode and
// not right Alt), every other key by its scancode.
KeyId keyIdOf(const SDL_Keysym& keysym);

// The lock keys' bits of SDL's modifier state.
Modifiers lockBitsOf(std::uint16_t modState);

// What the layout prints on a letter or digit key (SDL's keycodes for them are
// their lower-case characters); 0 for any other key.
char32_t printedOn(SDL_Keycode keycode);
