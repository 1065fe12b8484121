// What a mouse, a pen or a finger does on the edit screen, carried out by the edit
// loop between keys.
//
// A press of the primary button (a finger, a pen's tip) on a grid cell moves the
// cursor there and plots it; the secondary button (a pen's eraser) erases it. A drag
// with the button held plots (or erases) every cell on the straight line between the
// positions reported, and moves the cursor along; the press, the drag and the
// release are one undo step. Each pixel of the grid belongs to a cell: a cell with
// the grid lines above it and to its left. A primary press on a swatch of the colour
// bar steps the draw attribute to the swatch's as Ctrl+Left or Ctrl+Right would; on
// the direction indicator it is F7. The wheel steps the draw attribute as Ctrl+Right
// (turned away from the user) and Ctrl+Left (towards) do. Moves with nothing held do
// nothing.
#pragma once

// What the screen holds at a picture pixel, for the pointer.
struct PointerTarget {
  enum class Kind { nothing, cell, swatch, indicator } kind = Kind::nothing;
  int x = 0, y = 0;  // the cell; the swatch in x
};
PointerTarget pointerTargetAt(int x, int y);

// Every pointer event waiting, in order.
void carryOutPointerEvents();

// The state at program start: no drag.
void resetPointerActions();
