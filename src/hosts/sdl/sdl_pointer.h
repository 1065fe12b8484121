// SDL's mouse, wheel and touch-finger events delivered to the pointer service in the
// picture's pixels, under the window's scaling and letterboxing.
#pragma once

#include <SDL.h>

#include <optional>

// Where the picture lies in a window (or surface) of `width` x `height`: scaled by the
// largest whole factor that fits (at least 1) and centred.
struct PicturePlacement {
  int scale, originX, originY;
};
PicturePlacement placePicture(int width, int height);

class PointerEvents {
 public:
  // Delivers the event if it is the pointer's, for a window of `width` x `height`
  // (the finger's own coordinates are fractions of it); true for a press.
  bool handle(const SDL_Event& event, int width, int height);

 private:
  // The finger that draws: the first one down, until it is lifted. Others are
  // left alone (a second finger resting on the screen must not draw).
  std::optional<SDL_FingerID> finger_;
};
