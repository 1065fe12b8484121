// The grid as the last completed save or load that could rebuild it left it.
#include "files/filed_grid.h"

#include "sprite/editor_state.h"

namespace {

// The module's state; its default value is the state at program start.
struct FiledGridState {
  SpriteGrid grid;
};
FiledGridState filedGrid;

// Whether every cell of the grid that is not 0 lies in `area`.
bool holdsEveryDrawnCell(const Selection& area) {
  for (int y = 0; y < gridSize; ++y) {
    for (int x = 0; x < gridSize; ++x) {
      const bool inside = x >= area.left && x < area.right && y >= area.top && y < area.bottom;
      if (!inside && editor.spriteGrid.at(x, y) != 0) return false;
    }
  }
  return true;
}

}  // namespace

void noteGridFiled(const Selection& area) {
  if (holdsEveryDrawnCell(area)) filedGrid.grid = editor.spriteGrid;
}

bool gridChangedSinceFiled() { return filedGrid.grid.cells != editor.spriteGrid.cells; }

void resetFiledGrid() { filedGrid = {}; }
