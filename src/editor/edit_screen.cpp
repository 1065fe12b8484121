// The edit screen: the set-up that paints it whole, and the drawing of its parts.
#include "editor/edit_screen.h"

#include <string>

#include "editor/editor_state.h"
#include "panels/side_panel.h"
#include "platform/display.h"

namespace {

constexpr int backgroundAttribute = 8;
constexpr int arrowAttribute = 0;
constexpr int markerAttribute = 8;

// Grid cell (x, y) is the 5 x 5 square at (6x + 1, 6y + 1); its preview pixel is
// at (195 + x, 1 + y).
constexpr int cellPitch = 6;
constexpr int previewLeft = 195;
constexpr int previewTop = 1;

// The colour bar: 32 swatches of 10 x 7 pixels along the bottom; swatch 20, under
// the pointer arrow, shows the draw attribute.
constexpr int swatches = 32;
constexpr int swatchWidth = 10;
constexpr int barTop = 193;
constexpr int barBottom = 199;
constexpr int pointedSwatch = 20;

// Readout positions (text row, column).
constexpr int positionRow = 2;
constexpr int positionXColumn = 30;
constexpr int positionYColumn = 35;
constexpr int cellReadoutRow = 4;
constexpr int cellReadoutColumn = 32;
constexpr int attributeReadoutRow = 24;
constexpr int attributeReadoutColumn = 28;

ErrorHandler editTimeErrorHandler = nullptr;
DrawCellObserver drawCellObserver = nullptr;

// Cell (x, y) of the grid and its preview pixel, without a word to the observer.
void paintCell(int x, int y) {
  const int value = spriteGrid.at(x, y);
  fillBox(cellPitch * x + 1, cellPitch * y + 1, cellPitch * x + 5, cellPitch * y + 5, value);
  setPixel(previewLeft + x, previewTop + y, value);
}

// Every cell column after column (x outside, y inside), each first handed to
// `setCell`, which may write it, and then drawn as drawCell draws it. The observer is
// looked for once: without one (always, outside tests) the loop does nothing per cell
// but the cell's own stores, which inline drawing makes a handful of plain stores.
template <class SetCell>
void drawEveryCell(SetCell setCell) {
  if (drawCellObserver) {
    for (int x = 0; x < gridSize; ++x) {
      for (int y = 0; y < gridSize; ++y) {
        setCell(x, y);
        drawCell(x, y);
      }
    }
    return;
  }
  for (int x = 0; x < gridSize; ++x) {
    for (int y = 0; y < gridSize; ++y) {
      setCell(x, y);
      paintCell(x, y);
    }
  }
}

void drawPointerArrow() {
  setPixel(202, 182);
  drawMacro("R4D5R2G4H4R2U5");
  floodFill(1, 1);
}

}  // namespace

void setEditTimeErrorHandler(ErrorHandler handler) { editTimeErrorHandler = handler; }

void setUpEditScreen() {
  fillBox(0, 0, screenWidth - 1, screenHeight - 1, backgroundAttribute);
  setForeground(arrowAttribute);
  drawPointerArrow();
  drawAttribute = 2;
  drawColourBar();
  showHelpPage();
  drawEveryCell([](int, int) {});
  drawDirectionIndicator();
  // The screen stands: from here on errors go to the edit-time recovery.
  setErrorHandler(editTimeErrorHandler);
  cursorX = 0;
  cursorY = 0;
  // Unlike the cursor and no attribute, so that the first pass writes the readouts.
  lastShownX = 1;
  lastShownY = 1;
  lastShownAttribute = -1;
}

void setDrawCellObserver(DrawCellObserver observer) { drawCellObserver = observer; }

void drawCell(int x, int y) {
  if (drawCellObserver) drawCellObserver(x, y);
  paintCell(x, y);
}

void fillAllCells(std::int16_t value) {
  drawEveryCell([value](int x, int y) { spriteGrid.at(x, y) = value; });
}

void drawColourBar() {
  int b = drawAttribute - pointedSwatch;
  if (b < 0) b += 256;
  for (int i = 0; i < swatches; ++i) {
    fillBox(swatchWidth * i, barTop, swatchWidth * i + swatchWidth - 1, barBottom, b);
    if (++b == 256) b = 0;
  }
}

void drawDirectionIndicator() {
  fillBox(302, 182, 311, 190, backgroundAttribute);
  setForeground(arrowAttribute);
  if (altDirection == AltDirection::up) {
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
  const int cx = cellPitch * cursorX;
  const int cy = cellPitch * cursorY;
  drawLine(cx + 3, cy + 2, cx + 3, cy + 4);
  drawLine(cx + 2, cy + 3, cx + 4, cy + 3);
}

void showCellReadout() {
  moveTextCursor(cellReadoutRow, cellReadoutColumn);
  printText("     ", false);
  moveTextCursor(cellReadoutRow, cellReadoutColumn);
  printNumber(spriteGrid.at(cursorX, cursorY), false);
}

void refreshReadouts() {
  if (cursorX == lastShownX && cursorY == lastShownY) {
    showCellReadout();
  } else {
    // The blanks clear a second digit left over from a two-digit position.
    moveTextCursor(positionRow, positionXColumn);
    printText("         ", false);
    showCellReadout();
    moveTextCursor(positionRow, positionXColumn);
    printText("X=" + std::to_string(cursorX + 1), false);
    moveTextCursor(positionRow, positionYColumn);
    printText("Y=" + std::to_string(cursorY + 1), false);
    lastShownX = cursorX;
    lastShownY = cursorY;
  }
  if (drawAttribute != lastShownAttribute) {
    moveTextCursor(attributeReadoutRow, attributeReadoutColumn);
    printText("     ", false);
    moveTextCursor(attributeReadoutRow, attributeReadoutColumn);
    printNumber(drawAttribute, false);
    lastShownAttribute = drawAttribute;
  }
}
