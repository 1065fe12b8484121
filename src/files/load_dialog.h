// The load dialog (F3): file name, placement and loading into the grid; and the
// placement of a sprite's cells into the grid that it loads through.
#pragma once

#include "files/sprite_cells.h"

void runLoadDialog();

// Places `sprite` into the grid with its top-left cell at (left, top), as the load
// dialog places a file's cells: column by column, each cell redrawn as it lands, and
// cells that would land beyond the grid dropped. The cells outside the sprite keep
// what they hold; nothing else changes (the cursor, the attribute, the panel). The
// placement is one undo step (or part of the step open around it).
void placeSprite(const SpriteCells& sprite, int left, int top);
