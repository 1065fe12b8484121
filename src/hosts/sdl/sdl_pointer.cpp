// SDL's pointer events turned into picture pixels for the pointer service.
#include "hosts/sdl/sdl_pointer.h"

#include <algorithm>
#include <cmath>

#include "platform/display/display.h"
#include "platform/pointer/pointer.h"

namespace {

// A window coordinate as a picture pixel along one axis (the floor, also left of
// or above the picture).
int pictureCoordinate(double window, int origin, int scale) {
  return static_cast<int>(std::floor((window - origin) / scale));
}

PointerButton buttonOf(Uint8 button) {
  switch (button) {
    case SDL_BUTTON_LEFT:
      return PointerButton::primary;
    case SDL_BUTTON_RIGHT:
      return PointerButton::secondary;
    default:
      return PointerButton::none;
  }
}

// The button a move drags with: the primary before the secondary when both are held.
PointerButton heldIn(Uint32 state) {
  if ((state & SDL_BUTTON_LMASK) != 0) return PointerButton::primary;
  if ((state & SDL_BUTTON_RMASK) != 0) return PointerButton::secondary;
  return PointerButton::none;
}

}  // namespace

PicturePlacement placePicture(int width, int height) {
  const int scale = std::max(1, std::min(width / screenWidth, height / screenHeight));
  return {scale, std::max(0, (width - screenWidth * scale) / 2), std::max(0, (height - screenHeight * scale) / 2)};
}

// Mouse events that SDL makes up from touches are left out: the finger events
// themselves are delivered.
bool PointerEvents::handle(const SDL_Event& event, int width, int height) {
  const PicturePlacement at = placePicture(width, height);
  const auto x = [&](double wx) { return pictureCoordinate(wx, at.originX, at.scale); };
  const auto y = [&](double wy) { return pictureCoordinate(wy, at.originY, at.scale); };
  switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
      if (event.button.which == SDL_TOUCH_MOUSEID) return false;
      deliverPointerPress(x(event.button.x), y(event.button.y), buttonOf(event.button.button));
      return buttonOf(event.button.button) != PointerButton::none;
    case SDL_MOUSEBUTTONUP:
      if (event.button.which != SDL_TOUCH_MOUSEID)
        deliverPointerRelease(x(event.button.x), y(event.button.y), buttonOf(event.button.button));
      return false;
    case SDL_MOUSEMOTION:
      if (event.motion.which != SDL_TOUCH_MOUSEID)
        deliverPointerMove(x(event.motion.x), y(event.motion.y), heldIn(event.motion.state));
      return false;
    case SDL_MOUSEWHEEL: {
      if (event.wheel.which == SDL_TOUCH_MOUSEID) return false;
      const int steps = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y;
      deliverPointerWheel(steps);
      return false;
    }
    case SDL_FINGERDOWN:
      if (finger_) return false;
      finger_ = event.tfinger.fingerId;
      deliverPointerPress(x(event.tfinger.x * width), y(event.tfinger.y * height), PointerButton::primary);
      return true;
    case SDL_FINGERMOTION:
      if (finger_ == event.tfinger.fingerId)
        deliverPointerMove(x(event.tfinger.x * width), y(event.tfinger.y * height), PointerButton::primary);
      return false;
    case SDL_FINGERUP:
      if (finger_ != event.tfinger.fingerId) return false;
      finger_.reset();
      deliverPointerRelease(x(event.tfinger.x * width), y(event.tfinger.y * height), PointerButton::primary);
      return false;
    default:
      return false;
  }
}
