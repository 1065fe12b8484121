// The queue of pointer events between the host and the edit loop.
#include "platform/pointer/pointer.h"

#include <deque>

namespace {

// Generous for a drag reported between two passes of a slow frame, yet bounded
// against a host that floods it: a move that finds the queue full takes the place
// of the move before it, so that the drag still reaches where the pointer is.
constexpr std::size_t queueCapacity = 256;

// The module's state; its default value is the state at program start.
struct PointerState {
  std::deque<PointerEvent> queue;
};
PointerState pointer;

void queueEvent(const PointerEvent& event) {
  if (pointer.queue.size() < queueCapacity) {
    pointer.queue.push_back(event);
    return;
  }
  PointerEvent& last = pointer.queue.back();
  if (event.kind == PointerEvent::Kind::move && last.kind == PointerEvent::Kind::move && last.button == event.button)
    last = event;
}

}  // namespace

bool pointerEventWaiting() { return !pointer.queue.empty(); }

std::optional<PointerEvent> takePointerEvent() {
  if (pointer.queue.empty()) return std::nullopt;
  const PointerEvent event = pointer.queue.front();
  pointer.queue.pop_front();
  return event;
}

void dropPointerEvents() {
  PointerButton button = PointerButton::none;
  for (const PointerEvent& event : pointer.queue) {
    if (event.kind != PointerEvent::Kind::wheel) button = event.button;
  }
  pointer.queue.clear();
  if (button != PointerButton::none) pointer.queue.push_back({PointerEvent::Kind::release, 0, 0, button});
}

void deliverPointerPress(int x, int y, PointerButton button) {
  if (button != PointerButton::none) queueEvent({PointerEvent::Kind::press, x, y, button});
}

void deliverPointerMove(int x, int y, PointerButton held) {
  if (held != PointerButton::none) queueEvent({PointerEvent::Kind::move, x, y, held});
}

void deliverPointerRelease(int x, int y, PointerButton button) {
  if (button != PointerButton::none) queueEvent({PointerEvent::Kind::release, x, y, button});
}

void deliverPointerWheel(int steps) {
  if (steps != 0) queueEvent({PointerEvent::Kind::wheel, 0, 0, PointerButton::none, steps});
}

void resetPointer() { pointer = {}; }
