// SDL's keyboard, text, focus and window-close events reported to the keyboard
// service as the user's: physical keys going down and up, typed characters, the
// lock bits, the focus, and the request to close the window (which the program
// answers where it reads keys).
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

  // Delivers the lock keys of SDL's modifier state as it stands after pumping (SDL
  // brings them up to date at a focus gain without a key event).
  static void deliverLocks(std::uint16_t modState);

 private:
  Outcome keyDown(const SDL_KeyboardEvent& key);
  void typedText(const char* text);
  void closeRequest();

  bool focused_ = true;
  // Modifier key-downs that SDL makes up when the window regains focus (for keys
  // held down in another window) come right after the focus event: they are not
  // the user's, and are not reported; nor is a key that goes down while the window
  // has no focus. The keyboard service then counts such a key as held only once it
  // is pressed again.
  bool settlingAfterFocus_ = false;
  std::uint32_t focusGainedAt_ = 0;
  // A key that gave its own code (Alt+letter) must not also type its character.
  bool swallowText_ = false;
  bool closeSeenInBatch_ = false;
};
