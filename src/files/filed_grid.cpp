// The grid as the last completed save or load left it.
#include "files/filed_grid.h"

#include "sprite/editor_state.h"

namespace {

// The module's state; its default value is the state at program start.
struct FiledGridState {
  SpriteGrid grid;
};
FiledGridState filedGrid;

}  // namespace

void noteGridFiled() { filedGrid.grid = editor.spriteGrid; }

bool gridChangedSinceFiled() { return filedGrid.grid.cells != editor.spriteGrid.cells; }

void resetFiledGrid() { filedGrid = {}; }
