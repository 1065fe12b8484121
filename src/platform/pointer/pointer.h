// Pointer services: the presses, drags, releases and wheel turns of a mouse, a pen
// or a finger, queued for the edit loop.
//
// Hosts deliver what the pointer does in the picture's own pixels (0..319, 0..199;
// a drag may leave the picture, and its positions then lie outside), having undone
// their own scaling and letterboxing. What the events do is the edit loop's; this
// service only queues them. The keyboard's polls look at the queue: the edit loop's
// read keeps the events and does not block while one waits, every other read (a
// dialog, a prompt, a question, the error panel) drops them, so that a pointer
// never answers what the program asks (see dropPointerEvents).
#pragma once

#include <cstdint>
#include <optional>

enum class PointerButton : std::uint8_t {
  none,       // a move with nothing held
  primary,    // the left mouse button, a finger, a pen's tip
  secondary,  // the right mouse button, a pen's eraser
};

struct PointerEvent {
  enum class Kind : std::uint8_t { press, move, release, wheel } kind;
  int x = 0, y = 0;                             // a picture pixel (not for the wheel)
  PointerButton button = PointerButton::none;   // pressed, released, or held while moving
  int wheelSteps = 0;                           // wheel: + turned away from the user
};

// --- Program side -------------------------------------------------------------

bool pointerEventWaiting();
std::optional<PointerEvent> takePointerEvent();
// Every waiting event dropped; a release of the last button among them stands in
// for them, so that a drag the edit loop began before a dialog opened ends there,
// and the pointer must be pressed anew to draw.
void dropPointerEvents();

// --- Host side ----------------------------------------------------------------

void deliverPointerPress(int x, int y, PointerButton button);
// A move with no button held is not queued: hovering does nothing.
void deliverPointerMove(int x, int y, PointerButton held);
void deliverPointerRelease(int x, int y, PointerButton button);
void deliverPointerWheel(int steps);

void resetPointer();                // the state at program start: nothing queued
