// The pointer's presses, drags and wheel turns as the edit loop carries them out.
#include "editor/pointer_actions.h"

#include <cstdlib>

#include "editor/edit_loop.h"
#include "platform/pointer/pointer.h"
#include "sprite/edit_screen.h"
#include "sprite/editor_state.h"
#include "sprite/undo_history.h"

namespace {

constexpr int gridPixels = gridSize * cellPitch;  // the grid's width and height in pixels
constexpr int attributes = 256;

// A cell column or row for a pixel, also beyond the grid (a drag that leaves it).
int cellOf(int pixel) { return pixel >= 0 ? pixel / cellPitch : -((-pixel + cellPitch - 1) / cellPitch); }
bool onGrid(int cellX, int cellY) { return cellX >= 0 && cellX < gridSize && cellY >= 0 && cellY < gridSize; }

// The drag in progress: the button that draws and the cell the pointer was last on
// (which may lie beyond the grid).
struct DragState {
  PointerButton button = PointerButton::none;
  int cellX = 0, cellY = 0;
};
DragState drag;

// The cursor to the cell, which gets the draw attribute (primary) or 0 (secondary).
void markCell(int cellX, int cellY) {
  editor.cursorX = static_cast<std::int16_t>(cellX);
  editor.cursorY = static_cast<std::int16_t>(cellY);
  if (drag.button == PointerButton::primary) {
    plot();
  } else {
    erase();
  }
}

// Every cell on the straight line from the drag's cell to (toX, toY), the first left
// out (it is marked already): the cells of the grid among them marked in order.
void dragTo(int toX, int toY) {
  const int dx = std::abs(toX - drag.cellX), dy = -std::abs(toY - drag.cellY);
  const int stepX = drag.cellX < toX ? 1 : -1, stepY = drag.cellY < toY ? 1 : -1;
  int error = dx + dy;
  while (drag.cellX != toX || drag.cellY != toY) {
    const int doubled = 2 * error;
    if (doubled >= dy) {
      error += dy;
      drag.cellX += stepX;
    }
    if (doubled <= dx) {
      error += dx;
      drag.cellY += stepY;
    }
    if (onGrid(drag.cellX, drag.cellY)) markCell(drag.cellX, drag.cellY);
  }
}

void endDrag() {
  drag = {};
  releaseUndoStep(StepHold::pointerDrag);
}

// The draw attribute stepped |steps| times, by Ctrl+Right for steps > 0.
void stepAttribute(int steps) {
  const KeyCode& key = steps > 0 ? keys::ctrlRight : keys::ctrlLeft;
  for (int i = std::abs(steps) % attributes; i > 0; --i) carryOutKey(key);
}

// A press of the other button while one drags is left alone; one of the same
// button ends the drag first (its release was never reported).
void press(const PointerEvent& event) {
  if (drag.button != PointerButton::none && drag.button != event.button) return;
  if (drag.button != PointerButton::none) endDrag();
  const PointerTarget target = pointerTargetAt(event.x, event.y);
  switch (target.kind) {
    case PointerTarget::Kind::cell:
      holdUndoStep(StepHold::pointerDrag);
      drag = {event.button, target.x, target.y};
      markCell(target.x, target.y);
      break;
    case PointerTarget::Kind::swatch:
      if (event.button == PointerButton::primary) stepAttribute(target.x - pointedSwatch);
      break;
    case PointerTarget::Kind::indicator:
      if (event.button == PointerButton::primary) carryOutKey(keys::f7);
      break;
    case PointerTarget::Kind::nothing:
      break;
  }
}

}  // namespace

PointerTarget pointerTargetAt(int x, int y) {
  if (x >= 0 && x < gridPixels && y >= 0 && y < gridPixels)
    return {PointerTarget::Kind::cell, x / cellPitch, y / cellPitch};
  if (y >= barTop && y <= barBottom && x >= 0 && x < swatches * swatchWidth)
    return {PointerTarget::Kind::swatch, x / swatchWidth};
  if (x >= indicatorLeft && x <= indicatorRight && y >= indicatorTop && y <= indicatorBottom)
    return {PointerTarget::Kind::indicator};
  return {};
}

void carryOutPointerEvents() {
  while (const auto event = takePointerEvent()) {
    switch (event->kind) {
      case PointerEvent::Kind::press:
        press(*event);
        break;
      case PointerEvent::Kind::move:
        if (event->button == drag.button) dragTo(cellOf(event->x), cellOf(event->y));
        break;
      case PointerEvent::Kind::release:
        if (event->button == drag.button) endDrag();
        break;
      case PointerEvent::Kind::wheel:
        stepAttribute(event->wheelSteps);
        break;
    }
  }
}

void resetPointerActions() { drag = {}; }
