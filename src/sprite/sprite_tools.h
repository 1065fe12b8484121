// The sprite tools: a flood fill, a colour replaced, and the whole grid mirrored,
// flipped, turned or shifted with wrap. Each writes the cells it changes and redraws
// those (drawCell) and no other; the cursor and the draw attribute stay as they are.
#pragma once

#include <cstdint>

// The 4-connected region of cells that share the attribute of cell (x, y) becomes
// `value`: cells that touch only at a corner are not part of it.
void fillRegion(int x, int y, std::int16_t value);
// Every cell of attribute `from` becomes `to`, connected or not.
void replaceAttribute(std::int16_t from, std::int16_t to);

void mirrorGrid();                  // left to right: column x and column 31 - x change places
void flipGrid();                    // top to bottom: row y and row 31 - y change places
void rotateGridClockwise();         // a quarter turn: the top row becomes the right column
void rotateGridCounterClockwise();  // a quarter turn: the top row becomes the left column
// Every cell moves by (dx, dy), each -1, 0 or 1; what leaves at one edge comes back
// at the other.
void shiftGrid(int dx, int dy);
