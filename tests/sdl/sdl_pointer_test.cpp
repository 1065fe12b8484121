// SDL's mouse, wheel and finger events as the pointer service gets them: window
// coordinates turned into picture pixels under the window's scaling and centring,
// the buttons, the touches that SDL also reports as mouse events, and a second finger.
#include <gtest/gtest.h>

#include "hosts/sdl/sdl_pointer.h"
#include "platform/pointer/pointer.h"

namespace {

using Kind = PointerEvent::Kind;

SDL_Event mouseButton(Uint32 type, Uint8 button, int x, int y, Uint32 which = 0) {
  SDL_Event e{};
  e.type = type;
  e.button.button = button;
  e.button.x = x;
  e.button.y = y;
  e.button.which = which;
  return e;
}

SDL_Event mouseMotion(int x, int y, Uint32 state) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = x;
  e.motion.y = y;
  e.motion.state = state;
  return e;
}

SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

class SdlPointer : public ::testing::Test {
 protected:
  void SetUp() override { resetPointer(); }
  void TearDown() override { resetPointer(); }

  static PointerEvent taken() {
    const auto event = takePointerEvent();
    EXPECT_TRUE(event.has_value());
    return event.value_or(PointerEvent{Kind::wheel});
  }
  PointerEvents events_;
};

// The window's start size (960 x 600, scale 3, no border), a wider one (1000 x 700:
// scale 3, the picture from (20, 50)) and full screen at 1280 x 1024 (scale 4, from
// (0, 112)).
TEST_F(SdlPointer, WindowPointsBecomePicturePixels) {
  const struct {
    int width, height, windowX, windowY, x, y;
  } cases[] = {
      {960, 600, 0, 0, 0, 0},       {960, 600, 959, 599, 319, 199}, {960, 600, 20, 17, 6, 5},
      {1000, 700, 20, 50, 0, 0},    {1000, 700, 19, 49, -1, -1},    {1000, 700, 979, 649, 319, 199},
      {1280, 1024, 0, 112, 0, 0},   {1280, 1024, 767, 879, 191, 191}, {1280, 1024, 5, 100, 1, -3},
      {300, 150, 10, 10, 10, 10},   // smaller than the picture: scale 1 from the corner
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(events_.handle(mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, c.windowX, c.windowY), c.width, c.height));
    const PointerEvent e = taken();
    EXPECT_EQ(e.kind, Kind::press);
    EXPECT_EQ(e.x, c.x) << c.width << "x" << c.height << " at " << c.windowX << "," << c.windowY;
    EXPECT_EQ(e.y, c.y) << c.width << "x" << c.height << " at " << c.windowX << "," << c.windowY;
  }
}

TEST_F(SdlPointer, ButtonsMovesAndTheWheel) {
  events_.handle(mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 30, 30), 960, 600);
  events_.handle(mouseMotion(60, 30, SDL_BUTTON_RMASK), 960, 600);
  events_.handle(mouseMotion(90, 30, 0), 960, 600);  // hovering: nothing
  events_.handle(mouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 60, 30), 960, 600);
  events_.handle(mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 30, 30), 960, 600);  // not the pointer's
  SDL_Event wheel{};
  wheel.type = SDL_MOUSEWHEEL;
  wheel.wheel.y = 2;
  events_.handle(wheel, 960, 600);
  wheel.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;  // natural scrolling: the same turn of the hand
  wheel.wheel.y = -2;
  events_.handle(wheel, 960, 600);

  PointerEvent e = taken();
  EXPECT_EQ(e.kind, Kind::press);
  EXPECT_EQ(e.button, PointerButton::secondary);
  e = taken();
  EXPECT_EQ(e.kind, Kind::move);
  EXPECT_EQ(e.x, 20);
  EXPECT_EQ(e.button, PointerButton::secondary);
  e = taken();
  EXPECT_EQ(e.kind, Kind::release);
  EXPECT_EQ(e.button, PointerButton::secondary);
  e = taken();
  EXPECT_EQ(e.kind, Kind::wheel);
  EXPECT_EQ(e.wheelSteps, 2);
  e = taken();
  EXPECT_EQ(e.wheelSteps, 2);
  EXPECT_FALSE(pointerEventWaiting());
}

// A finger draws as the primary button; the mouse events SDL makes up from it are
// left out, and so is a second finger while the first is down.
TEST_F(SdlPointer, TheFirstFingerDraws) {
  EXPECT_TRUE(events_.handle(finger(SDL_FINGERDOWN, 7, 0.5f, 0.5f), 960, 600));
  EXPECT_FALSE(events_.handle(mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 480, 300, SDL_TOUCH_MOUSEID), 960, 600));
  EXPECT_FALSE(events_.handle(finger(SDL_FINGERDOWN, 8, 0.1f, 0.1f), 960, 600));
  events_.handle(finger(SDL_FINGERMOTION, 8, 0.2f, 0.2f), 960, 600);
  events_.handle(finger(SDL_FINGERMOTION, 7, 0.25f, 0.5f), 960, 600);
  events_.handle(finger(SDL_FINGERUP, 7, 0.25f, 0.5f), 960, 600);

  PointerEvent e = taken();
  EXPECT_EQ(e.kind, Kind::press);
  EXPECT_EQ(e.button, PointerButton::primary);
  EXPECT_EQ(e.x, 160);
  EXPECT_EQ(e.y, 100);
  e = taken();
  EXPECT_EQ(e.kind, Kind::move);
  EXPECT_EQ(e.x, 80);
  e = taken();
  EXPECT_EQ(e.kind, Kind::release);
  EXPECT_FALSE(pointerEventWaiting());

  // Lifted, the next finger draws.
  EXPECT_TRUE(events_.handle(finger(SDL_FINGERDOWN, 8, 0.0f, 0.0f), 960, 600));
}

}  // namespace
