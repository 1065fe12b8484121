// SDL's input events delivered to the keyboard service: keys, typed text, the modifiers, the close request.
#include "hosts/sdl/sdl_events.h"

#include "hosts/sdl/sdl_keys.h"
#include "platform/code_page/code_page.h"
#include "platform/keyboard/pc_keys.h"

namespace {

// Modifier key-downs that SDL makes up at a focus gain carry the focus event's time;
// a person cannot press a key within this many milliseconds of the window's focus.
constexpr std::uint32_t madeUpKeyWindowMs = 50;

bool isEnterKey(SDL_Scancode key) {
  return key == SDL_SCANCODE_RETURN || key == SDL_SCANCODE_KP_ENTER;
}

}  // namespace

KeyEvents::Outcome KeyEvents::handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_KEYDOWN:
      return keyDown(event.key);
    case SDL_KEYUP:
      keyWentUp(keyIdOf(event.key.keysym), lockBitsOf(event.key.keysym.mod));
      return {};
    case SDL_TEXTINPUT:
      typedText(event.text.text);
      return {};
    case SDL_QUIT:
      closeRequest();
      return {};
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          closeRequest();
          return {};
        case SDL_WINDOWEVENT_FOCUS_LOST:
          // SDL releases every held key; nothing held now counts.
          focused_ = false;
          settlingAfterFocus_ = false;
          swallowText_ = false;
          keyboardFocus(false);
          return {};
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          focused_ = true;
          settlingAfterFocus_ = true;
          focusGainedAt_ = event.window.timestamp;
          keyboardFocus(true);
          return {};
        default:
          return {};
      }
    default:
      return {};
  }
}

void KeyEvents::endOfBatch() {
  settlingAfterFocus_ = false;
  closeSeenInBatch_ = false;
}

void KeyEvents::deliverLocks(std::uint16_t modState) { keyboardLocks(lockBitsOf(modState)); }

KeyEvents::Outcome KeyEvents::keyDown(const SDL_KeyboardEvent& key) {
  const SDL_Scancode scancode = key.keysym.scancode;
  const KeyId id = keyIdOf(key.keysym);
  // Without the focus, keys are not typed into the window, even when the X server
  // hands them to it (the focus on the root window, the pointer over the window).
  if (!focused_) return {};
  if (settlingAfterFocus_ && isModifierKey(id) && key.repeat == 0 &&
      key.timestamp - focusGainedAt_ <= madeUpKeyWindowMs)
    return {};
  settlingAfterFocus_ = false;

  Outcome outcome;
  if (isEnterKey(scancode) && (heldModifierKeys() & modifierBits::alt) != 0) {
    swallowText_ = false;
    outcome.toggleFullScreen = key.repeat == 0;
    return outcome;
  }
  outcome.keyDown = true;
  swallowText_ = keyWentDown(id, lockBitsOf(key.keysym.mod), printedOn(key.keysym.sym), key.repeat != 0);
  return outcome;
}

void KeyEvents::typedText(const char* text) {
  if (swallowText_) {
    swallowText_ = false;
    return;
  }
  deliverTypedText(cp437FromUtf8(text));
}

// SDL may report one click both as the window's close and as a quit; it counts once.
void KeyEvents::closeRequest() {
  if (closeSeenInBatch_) return;
  closeSeenInBatch_ = true;
  requestClose();
}
