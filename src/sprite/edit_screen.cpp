// The edit screen: the set-up that paints it whole, and the drawing of its parts.
#include "sprite/edit_screen.h"

#include <string>

#include "panels/side_panel.h"
#include "platform/display/display.h"
#include "sprite/editor_state.h"

namespace {

constexpr int backgroundAttribute = 8;
constexpr int arrowAttribute = 0;
constexpr int markerAttribute = 8;


// Readout positions (text row, column).
constexpr int positionRow = 2;
constexpr int positionXColumn = 30;
constexpr int positionYColumn = 35;
constexpr int cellReadoutRow = 4;
constexpr int cellReadoutColumn = 32;
constexpr int attributeReadoutRow = 24;
constexpr int attributeReadoutColumn = 28;

// What the readouts last showed. The default is unlike the cursor a set-up places
// at (0, 0) and unlike every attribute, so that the first pass writes the readouts.
struct ShownReadouts {
  std::int16_t x = 1, y = 1;
  std::int16_t attribute = -1;
};

// The module's state; its default value is the state at program start.
struct EditScreenState {
  ErrorHandler editTimeErrorHandler = nullptr;
  DrawCellObserver drawCellObserver = nullptr;
  ShownReadouts shown;
};
EditScreenState editScreen;

// Cell (x, y) of the grid in `value` and its preview pixel, without a word to the observer.
void paintCell(int x, int y, int value) {
  fillBox(cellPitch * x + 1, cellPitch * y + 1, cellPitch * x + 5, cellPitch * y + 5, value);
  setPixel(previewLeft + x, previewTop + y, value);
}

// Cell (x, y) drawn in `value`, after a word to `observer` if there is one. The
// loops over every cell take the observer into a local once: the picture's byte
// stores could alias any variable, so a test of the module's field would load it
// again after every store; a local costs one branch, always taken the same way.
[[gnu::noinline, gnu::cold]] void tellObserver(DrawCellObserver observer, int x, int y) { observer(x, y); }

inline void drawCellIn(DrawCellObserver observer, int x, int y, int value) {
  if (observer != nullptr) [[unlikely]] tellObserver(observer, x, y);
  paintCell(x, y, value);
}

void drawPointerArrow() {
  setPixel(202, 182);
  drawMacro("R4D5R2G4H4R2U5");
  floodFill(1, 1);
}

}  // namespace

void setEditTimeErrorHandler(ErrorHandler handler) { editScreen.editTimeErrorHandler = handler; }

void setUpEditScreen() {
  fillBox(0, 0, screenWidth - 1, screenHeight - 1, backgroundAttribute);
  setForeground(arrowAttribute);
  drawPointerArrow();
  editor.drawAttribute = setUpDrawAttribute;
  drawColourBar();
  showHelpPage();
  drawEveryCell();
  drawDirectionIndicator();
  // The screen stands: from here on errors go to the edit-time recovery.
  setErrorHandler(editScreen.editTimeErrorHandler);
  editor.cursorX = 0;
  editor.cursorY = 0;
  editScreen.shown = {};
}

void setDrawCellObserver(DrawCellObserver observer) { editScreen.drawCellObserver = observer; }

void drawCell(int x, int y) { drawCellIn(editScreen.drawCellObserver, x, y, editor.spriteGrid.at(x, y)); }

// The loops over every cell go column after column (x outside, y inside).

// Each cell written, then drawn: with the value at hand, the drawing reads nothing.
void fillAllCells(std::int16_t value) {
  const DrawCellObserver observer = editScreen.drawCellObserver;
  for (int x = 0; x < gridSize; ++x) {
    for (int y = 0; y < gridSize; ++y) {
      editor.spriteGrid.at(x, y) = value;
      drawCellIn(observer, x, y, value);
    }
  }
}

// A cell's value is read before the cell above it is drawn, so that the read does not
// queue behind that drawing's stores.
void drawEveryCell() {
  const DrawCellObserver observer = editScreen.drawCellObserver;
  for (int x = 0; x < gridSize; ++x) {
    int next = editor.spriteGrid.at(x, 0);
    for (int y = 0; y < gridSize; ++y) {
      const int value = next;
      if (y + 1 < gridSize) next = editor.spriteGrid.at(x, y + 1);
      drawCellIn(observer, x, y, value);
    }
  }
}

void drawColourBar() {
  int b = editor.drawAttribute - pointedSwatch;
  if (b < 0) b += 256;
  for (int i = 0; i < swatches; ++i) {
    fillBox(swatchWidth * i, barTop, swatchWidth * i + swatchWidth - 1, barBottom, b);
    if (++b == 256) b = 0;
  }
}

void drawDirectionIndicator() {
  fillBox(indicatorLeft, indicatorTop, indicatorRight, indicatorBottom, backgroundAttribute);
  setForeground(arrowAttribute);
  if (editor.altDirection == AltDirection::up) {
    setPixel(302, 184);
    drawMacro("D4R5D2E4H4D2L5");  // pointing right
    floodFill(1, 1);
  } else {
    setPixel(311, 184);
    drawMacro("D4L5D2H4E4D2R5");  // pointing left
    floodFill(-1, 1);
  }
}

void drawCursorMarker() {
  setForeground(markerAttribute);
  const int cx = cellPitch * editor.cursorX;
  const int cy = cellPitch * editor.cursorY;
  drawLine(cx + 3, cy + 2, cx + 3, cy + 4);
  drawLine(cx + 2, cy + 3, cx + 4, cy + 3);
}

void showCellReadout() {
  moveTextCursor(cellReadoutRow, cellReadoutColumn);
  printText("     ", false);
  moveTextCursor(cellReadoutRow, cellReadoutColumn);
  printNumber(editor.spriteGrid.at(editor.cursorX, editor.cursorY), false);
}

void refreshReadouts() {
  if (editor.cursorX == editScreen.shown.x && editor.cursorY == editScreen.shown.y) {
    showCellReadout();
  } else {
    // The blanks clear a second digit left over from a two-digit position.
    moveTextCursor(positionRow, positionXColumn);
    printText("         ", false);
    showCellReadout();
    moveTextCursor(positionRow, positionXColumn);
    printText("X=" + std::to_string(editor.cursorX + 1), false);
    moveTextCursor(positionRow, positionYColumn);
    printText("Y=" + std::to_string(editor.cursorY + 1), false);
    editScreen.shown.x = editor.cursorX;
    editScreen.shown.y = editor.cursorY;
  }
  if (editor.drawAttribute != editScreen.shown.attribute) {
    moveTextCursor(attributeReadoutRow, attributeReadoutColumn);
    printText("     ", false);
    moveTextCursor(attributeReadoutRow, attributeReadoutColumn);
    printNumber(editor.drawAttribute, false);
    editScreen.shown.attribute = editor.drawAttribute;
  }
}

void resetEditScreen() { editScreen = {}; }
