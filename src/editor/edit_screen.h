// The edit screen: grid, preview, colour bar, pointer arrow, direction indicator,
// cursor marker and readouts.
#pragma once

#include "platform/errors.h"

// The handler that the set-up installs once the screen stands (the edit-time error
// recovery); registered by the program entry.
void setEditTimeErrorHandler(ErrorHandler handler);

void setUpEditScreen();
void drawCell(int x, int y);
void drawColourBar();
void drawDirectionIndicator();
void drawCursorMarker();
void showCellReadout();
void refreshReadouts();

// Tests: called with every cell that drawCell draws, in order (nullptr: none).
using DrawCellObserver = void (*)(int x, int y);
void setDrawCellObserver(DrawCellObserver observer);
