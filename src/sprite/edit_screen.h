// The edit screen: grid, preview, colour bar, pointer arrow, direction indicator,
// cursor marker and readouts.
#pragma once

#include <cstdint>

#include "platform/errors/errors.h"

// The handler that the set-up installs once the screen stands (the edit-time error
// recovery); registered by the program entry.
void setEditTimeErrorHandler(ErrorHandler handler);

// Pixels from one grid cell's grid line to the next: cell (x, y) is the 5 x 5
// square at (6x + 1, 6y + 1).
constexpr int cellPitch = 6;
// The preview: grid cell (x, y)'s pixel is at (previewLeft + x, previewTop + y).
constexpr int previewLeft = 195;
constexpr int previewTop = 1;
// The colour bar: 32 swatches of 10 x 7 pixels along the bottom; swatch 20, under
// the pointer arrow, shows the draw attribute.
constexpr int swatches = 32;
constexpr int swatchWidth = 10;
constexpr int barTop = 193;
constexpr int barBottom = 199;
constexpr int pointedSwatch = 20;
// The direction indicator's box (inclusive).
constexpr int indicatorLeft = 302, indicatorTop = 182, indicatorRight = 311, indicatorBottom = 190;

void setUpEditScreen();
void drawCell(int x, int y);
// Every cell to `value`, each redrawn by drawCell column after column (F5, F6).
void fillAllCells(std::int16_t value);
// Every cell drawn from the grid as it stands, column after column (the set-up; undo
// and redo of a step of every cell).
void drawEveryCell();
void drawColourBar();
void drawDirectionIndicator();
void drawCursorMarker();
void showCellReadout();
void refreshReadouts();

// Tests: called with every cell that drawCell draws, in order (nullptr: none).
using DrawCellObserver = void (*)(int x, int y);
void setDrawCellObserver(DrawCellObserver observer);

// The state at program start: no edit-time handler, no observer, readouts unshown.
void resetEditScreen();
