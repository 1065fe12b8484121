// SDL's scancodes, keycodes and modifier bits held to the PC key table's numbering.
#include "hosts/sdl/sdl_keys.h"

#include "platform/keyboard/pc_keys.h"

// Stops the build if the sampled scancodes or the modifier bits differ from the key table's,
// because the conversions below rely on plain casts instead of a lookup table.
static_assert(SDL_SCANCODE_A == keyIds::a && SDL_SCANCODE_RETURN == keyIds::enter &&
              SDL_SCANCODE_RIGHT == keyIds::right && SDL_SCANCODE_KP_0 == keyIds::kp0 &&
              SDL_SCANCODE_RGUI == keyIds::rightGui && SDL_SCANCODE_MODE == keyIds::mode &&
              SDL_SCANCODE_CAPSLOCK == keyIds::capsLock &&
              SDL_SCANCODE_NONUSBACKSLASH == keyIds::intlBackslash);
static_assert(KMOD_LSHIFT == modifierBits::leftShift && KMOD_RSHIFT == modifierBits::rightShift &&
              KMOD_LCTRL == modifierBits::leftCtrl && KMOD_RCTRL == modifierBits::rightCtrl &&
              KMOD_LALT == modifierBits::leftAlt && KMOD_RALT == modifierBits::rightAlt &&
              KMOD_LGUI == modifierBits::leftGui && KMOD_RGUI == modifierBits::rightGui &&
              KMOD_NUM == modifierBits::numLock && KMOD_CAPS == modifierBits::capsLock &&
              KMOD_MODE == modifierBits::mode && KMOD_SCROLL == modifierBits::scrollLock);

char32_t printedOn(SDL_Keycode keycode) {
  // In these ranges a keycode is its own character code: SDLK_a is 97 and returns 'a', while é
  // (233) falls outside and returns 0.
  if ((keycode >= SDLK_a && keycode <= SDLK_z) || (keycode >= SDLK_0 && keycode <= SDLK_9))
    return static_cast<char32_t>(keycode);
  return 0;
}

KeyId keyIdOf(const SDL_Keysym& keysym) {
  switch (keysym.sym) {
    case SDLK_LSHIFT: return keyIds::leftShift;
    case SDLK_RSHIFT: return keyIds::rightShift;
    case SDLK_LCTRL: return keyIds::leftCtrl;
    case SDLK_RCTRL: return keyIds::rightCtrl;
    case SDLK_LALT: return keyIds::leftAlt;
    case SDLK_RALT: return keyIds::rightAlt;
    case SDLK_LGUI: return keyIds::leftGui;
    case SDLK_RGUI: return keyIds::rightGui;
    case SDLK_MODE: return keyIds::mode;
    // Calls the scancode overload, so the key's position decides: on a French layout the key
    // printing a has SDL_SCANCODE_Q and gets that id, though printedOn returns 'a'.
    default: return keyIdOf(keysym.scancode);
  }
}

Modifiers lockBitsOf(std::uint16_t modState) {
  // Held keys are masked out: Num Lock with left Shift, 0x1001, becomes 0x1000.
  return static_cast<Modifiers>(modState & (KMOD_NUM | KMOD_CAPS | KMOD_SCROLL));
}
