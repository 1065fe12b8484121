// SDL's keys in the keyboard service's terms: SDL scancodes are the USB usage numbers
// the key table uses, SDL's modifier bits are the table's modifier bits. Pure
// functions, no window needed.
#pragma once

#include <SDL.h>

#include "platform/keyboard/keyboard.h"

inline KeyId keyIdOf(SDL_Scancode scancode) { return static_cast<KeyId>(scancode); }

// What the layout prints on a letter or digit key (SDL's keycodes for them are
// their lower-case characters); 0 for any other key.
char32_t printedOn(SDL_Keycode keycode);
