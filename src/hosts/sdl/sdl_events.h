// SDL's keyboard, text, focus and window-close events delivered to the keyboard
// service as the user's: physical keys going down, typed characters, the modifier
// and lock bits, and the request to close the window (which the program answers
// where it reads keys).
#pragma once

#include <SDL.h>

#include <cstdint>

#include "platform/keyboard/keyboard.h"

class KeyEvents {
 public:
  // What one event means for the host itself.
  struct Outcome {
    bool keyDown = false;           // a key went down (modifiers alone included)
    bool toggleFullScreen = false;  // Alt+Enter: the host's own key, not the program's
  };

  Outcome handle(const SDL_Event& event);
  // Called once the events pending at a pump have all been handled.
  void endOfBatch();

  // Delivers SDL's modifier state as it stands after pumping, less the modifiers
  // that are not the user's (see below).
  void deliverModifiers(std::uint16_t modState) const;

 private:
  Outcome keyDown(const SDL_KeyboardEvent& key);
  void typedText(const char* text);
  void closeRequest();

  bool focused_ = true;
  // Modifier key-downs that SDL makes up when the window regains focus (for keys
  // held down in another window) come right after the focus event; until each such
  // key is released it counts neither as a key-down nor in the shift byte. The
  // same holds for a modifier that goes down while the window has no focus.
  bool settlingAfterFocus_ = false;
  std::uint32_t focusGainedAt_ = 0;
  std::uint16_t untrustedModifiers_ = 0;
  // A key that gave its own code (Alt+letter) must not also type its character.
  bool swallowText_ = false;
  bool closeSeenInBatch_ = false;
};
