// The load dialog (F3): the file name, the existence test, the placement of a
// sprite smaller than the grid, and the cells read into the grid column by column.
#include "files/load_dialog.h"

#include <algorithm>
#include <string>

#include "files/filed_grid.h"
#include "files/save_dialog.h"
#include "files/spr_file.h"
#include "panels/side_panel.h"
#include "panels/text_store.h"
#include "platform/display/display.h"
#include "platform/files/files.h"
#include "platform/keyboard/keyboard.h"
#include "program/input_line.h"
#include "sprite/edit_screen.h"
#include "sprite/editor_state.h"
#include "sprite/undo_history.h"

namespace {

constexpr int fileNumber = 1;
constexpr int nameRow = 12;

// Where the sprite lands: columns left..right-1, rows top..bottom-1 of the grid.
// Its extent is the sprite's width and height, cut to the grid's 32 when a file
// claims more, so that it always lies inside the grid.
using Placement = Selection;

// The placement after `key`: one cell in the arrow's direction, unless that would
// carry an edge past the grid's edge.
Placement movedBy(const KeyCode& key, Placement p) {
  int dx = 0, dy = 0;
  if (key == keys::right && p.right != gridSize) dx = 1;
  if (key == keys::left && p.left != 0) dx = -1;
  if (key == keys::down && p.bottom != gridSize) dy = 1;
  if (key == keys::up && p.top != 0) dy = -1;
  return {static_cast<std::int16_t>(p.left + dx), static_cast<std::int16_t>(p.top + dy),
          static_cast<std::int16_t>(p.right + dx), static_cast<std::int16_t>(p.bottom + dy)};
}

// The placement panel and the moving outline; Return or Esc ends it where it is.
Placement choosePlacement(int width, int height) {
  // Sought before it is printed, so that it is the placement panel even when a
  // retried step moved the read cursor.
  seekLine(textLine::placementPanel);
  printPanel();
  Placement place{0, 0, static_cast<std::int16_t>(std::min(width, gridSize)),
                  static_cast<std::int16_t>(std::min(height, gridSize))};
  showSelectionOutline(place);
  for (;;) {
    const KeyCode key = nextKey();
    if (key == keys::enter || key == keys::escape) break;
    moveSelectionOutline(place, movedBy(key, place));
  }
  eraseSelectionOutline(place);
  return place;
}

// The sprite's cell (x, y) into the grid at its place, redrawn at once; a cell that
// would land outside the grid (a sprite wider or higher than 32) is dropped.
void placeCell(int left, int top, int x, int y, std::uint8_t value) {
  const int column = left + x;
  const int row = top + y;
  if (column < 0 || row < 0 || column >= gridSize || row >= gridSize) return;
  editor.spriteGrid.at(column, row) = value;
  drawCell(column, row);
}

// Every cell byte of the file in its order, column by column; one that would land
// outside the grid is read all the same.
void readCells(const Placement& place, int width, int height) {
  forEachCellInFileOrder(width, height,
                         [&](int x, int y) { placeCell(place.left, place.top, x, y, readRecord(fileNumber)); });
}

}  // namespace

void runLoadDialog() {
  printPanel();  // the load panel, in the colour the edit loop left
  moveTextCursor(nameRow, panelColumn);
  const std::string name = sprFileName(inputLine(""));

  // The existence test: a missing name fails here, where nothing is created.
  openFile(name, fileNumber, FileMode::input);
  closeFile(fileNumber);

  openFile(name, fileNumber, FileMode::random, 1, true);
  const int width = readRecord(fileNumber);
  const int height = readRecord(fileNumber);
  const Placement place = width == gridSize && height == gridSize
                              ? Placement{0, 0, gridSize, gridSize}
                              : choosePlacement(width, height);
  readCells(place, width, height);
  closeFile(fileNumber);
  noteGridFiled(place);
}

void placeSprite(const SpriteCells& sprite, int left, int top) {
  const UndoStep step;
  forEachCellInFileOrder(sprite.width, sprite.height,
                         [&](int x, int y) { placeCell(left, top, x, y, sprite.at(x, y)); });
}
