// SDL's scancodes, keycodes and modifier bits handed to the PC key table.
#include "hosts/sdl/sdl_keys.h"

static_assert(SDL_SCANCODE_A == keyIds::a && SDL_SCANCODE_RETURN == keyIds::enter &&
              SDL_SCANCODE_RIGHT == keyIds::right && SDL_SCANCODE_KP_0 == keyIds::kp0 &&
              SDL_SCANCODE_RGUI == keyIds::rightGui && SDL_SCANCODE_MODE == keyIds::mode);
static_assert(KMOD_LSHIFT == modifierBits::leftShift && KMOD_RSHIFT == modifierBits::rightShift &&
              KMOD_LCTRL == modifierBits::leftCtrl && KMOD_RCTRL == modifierBits::rightCtrl &&
              KMOD_LALT == modifierBits::leftAlt && KMOD_RALT == modifierBits::rightAlt &&
              KMOD_LGUI == modifierBits::leftGui && KMOD_RGUI == modifierBits::rightGui &&
              KMOD_NUM == modifierBits::numLock && KMOD_CAPS == modifierBits::capsLock &&
              KMOD_MODE == modifierBits::mode && KMOD_SCROLL == modifierBits::scrollLock);

namespace {

// What the layout prints on a letter or digit key (SDL's keycodes for them are
// their lower-case characters); 0 for any other key.
char32_t printedOn(SDL_Keycode keycode) {
  if ((keycode >= SDLK_a && keycode <= SDLK_z) || (keycode >= SDLK_0 && keycode <= SDLK_9))
    return static_cast<char32_t>(keycode);
  return 0;
}

}  // namespace

KeyCode pcKeyFor(SDL_Scancode scancode, SDL_Keycode keycode, std::uint16_t mod) {
  return pcKeyFor(static_cast<KeyId>(scancode), printedOn(keycode), mod);
}

bool isModifierKey(SDL_Scancode scancode) { return isModifierKey(static_cast<KeyId>(scancode)); }

std::uint16_t modifierBitOf(SDL_Scancode scancode) { return modifierBitOf(static_cast<KeyId>(scancode)); }
