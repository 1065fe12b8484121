// The sprite tools: each makes the grid it leaves, then writes and redraws the cells
// that differ from the grid on the screen.
#include "sprite/sprite_tools.h"

#include <array>
#include <cstddef>

#include "sprite/edit_screen.h"
#include "sprite/editor_state.h"

namespace {

constexpr int lastCell = gridSize - 1;

// The cells of `next` that differ from the grid written into it and redrawn, column
// after column as the loops over every cell go.
void showGrid(const SpriteGrid& next) {
  for (int x = 0; x < gridSize; ++x) {
    for (int y = 0; y < gridSize; ++y) {
      if (editor.spriteGrid.at(x, y) == next.at(x, y)) continue;
      editor.spriteGrid.at(x, y) = next.at(x, y);
      drawCell(x, y);
    }
  }
}

struct Cell {
  int x, y;
};

// Every cell (x, y) takes the value of cell `from(x, y)` of the grid as it stands.
template <class From>
void rearrangeGrid(From from) {
  SpriteGrid next;
  for (int y = 0; y < gridSize; ++y) {
    for (int x = 0; x < gridSize; ++x) {
      const Cell source = from(x, y);
      next.at(x, y) = editor.spriteGrid.at(source.x, source.y);
    }
  }
  showGrid(next);
}

int wrapped(int i) { return (i + gridSize) % gridSize; }

}  // namespace

void fillRegion(int x, int y, std::int16_t value) {
  const std::int16_t region = editor.spriteGrid.at(x, y);
  if (region == value) return;
  // Each cell is given `value` as it is found, so that it is never found again: the
  // stack holds every cell at most once.
  SpriteGrid next = editor.spriteGrid;
  std::array<Cell, gridSize * gridSize> found;
  std::size_t waiting = 0;
  const auto take = [&](int cx, int cy) {
    if (cx < 0 || cx > lastCell || cy < 0 || cy > lastCell || next.at(cx, cy) != region) return;
    next.at(cx, cy) = value;
    found[waiting++] = {cx, cy};
  };
  take(x, y);
  while (waiting > 0) {
    const Cell c = found[--waiting];
    take(c.x + 1, c.y);
    take(c.x - 1, c.y);
    take(c.x, c.y + 1);
    take(c.x, c.y - 1);
  }
  showGrid(next);
}

void replaceAttribute(std::int16_t from, std::int16_t to) {
  SpriteGrid next = editor.spriteGrid;
  for (std::int16_t& cell : next.cells) {
    if (cell == from) cell = to;
  }
  showGrid(next);
}

void mirrorGrid() {
  rearrangeGrid([](int x, int y) { return Cell{lastCell - x, y}; });
}

void flipGrid() {
  rearrangeGrid([](int x, int y) { return Cell{x, lastCell - y}; });
}

// Clockwise, cell (x, y) goes to (31 - y, x); so (x, y) comes from (y, 31 - x).
void rotateGridClockwise() {
  rearrangeGrid([](int x, int y) { return Cell{y, lastCell - x}; });
}

// Counter-clockwise, cell (x, y) goes to (y, 31 - x); so (x, y) comes from (31 - y, x).
void rotateGridCounterClockwise() {
  rearrangeGrid([](int x, int y) { return Cell{lastCell - y, x}; });
}

void shiftGrid(int dx, int dy) {
  rearrangeGrid([dx, dy](int x, int y) { return Cell{wrapped(x - dx), wrapped(y - dy)}; });
}
