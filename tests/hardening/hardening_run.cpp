// The hardening tests' fixture: painted sprite, dialog scripts, operation counts, checks.
#include "hardening_run.h"

#include "panels/side_panel.h"
#include "platform/display/display.h"
#include "shell/startup.h"
#include "sprite/editor_state.h"

namespace {

constexpr int panelInk = 15;
constexpr int previewLeft = 195, previewTop = 1;
constexpr int messageColumns = 15;  // from column 26 to the end of the row

// Writes the cells straight into the editor's grid and draws nothing, so the screen shows the
// pattern only once a run has drawn it.
void paintPattern() {
  for (int x = 0; x < gridSize; ++x) {
    for (int y = 0; y < gridSize; ++y) editor.spriteGrid.at(x, y) = static_cast<std::int16_t>(startPattern(x, y));
  }
}

}  // namespace

// The remainder is 0 to 254, so the value is 1 to 255 and fits one file byte. Cell (1, 2) gives 1
// + 29 = 30, while (2, 1) gives 1 + 25 = 26. Sums past 254 wrap: (31, 31) gives 558, remainder 48,
// value 49.
int startPattern(int x, int y) { return 1 + (7 * x + 11 * y) % 255; }

std::vector<int> patternGrid() {
  std::vector<int> cells;
  // Rows must be the outer loop: gridIs looks cell (x, y) up at y * gridSize + x.
  for (int y = 0; y < gridSize; ++y) {
    for (int x = 0; x < gridSize; ++x) cells.push_back(startPattern(x, y));
  }
  return cells;
}

// Stops short of the placement, so callers add the arrow keys and the Return that ends it.
Script loadScript(std::string_view name) { return Script().key(keys::f3).line(name); }

int Counter::operator()(FileOperation operation, std::string_view) {
  // Operations of the start-up are left out, so `seen` can serve as the upper bound for the n-th
  // operation to fail.
  if (startUp.stage == editingStage && operation == counted) ++seen;
  // No fault is reported, so the counted run goes on undisturbed.
  return 0;
}

void HardeningRun::SetUp() {
  ProgramRun::SetUp();
  paintPattern();
}

void HardeningRun::startOver() {
  // The pattern goes in last, as in SetUp, so that resetting the program cannot undo it.
  startAgain();
  paintPattern();
}

void HardeningRun::installCounter(Counter& counter) {
  // The hook holds a reference, so the counter must outlive every run made with it; the caller
  // reads `seen` afterwards.
  setFileFaultHook([&counter](FileOperation op, std::string_view path) { return counter(op, path); });
}

::testing::AssertionResult HardeningRun::gridIs(const std::vector<int>& expected, Shown shown) {
  for (int y = 0; y < gridSize; ++y) {
    for (int x = 0; x < gridSize; ++x) {
      const int want = expected[static_cast<std::size_t>(y * gridSize + x)];
      const int value = editor.spriteGrid.at(x, y);
      if (value != want)
        return ::testing::AssertionFailure() << "cell (" << x << ", " << y << ") holds " << value << ", not " << want;
      if (shown == Shown::valuesOnly) continue;
      // The preview has one pixel per cell, with the cell's value as its colour: cell (2, 3) is at
      // (197, 4).
      if (pixelAt(previewLeft + x, previewTop + y) != want)
        return ::testing::AssertionFailure() << "the preview pixel of cell (" << x << ", " << y << ") shows "
                                             << int{pixelAt(previewLeft + x, previewTop + y)};
      // The box's corner pixel: the cursor marker, a plus sign, never covers it.
      if (pixelAt(6 * x + 1, 6 * y + 1) != want)
        return ::testing::AssertionFailure() << "the box of cell (" << x << ", " << y << ") shows "
                                             << int{pixelAt(6 * x + 1, 6 * y + 1)};
    }
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult HardeningRun::showsErrorPanel(int code, std::string_view message) const {
  // The exact count also catches a second panel, whose beeps would add to these.
  if (host_.beeps != 3) return ::testing::AssertionFailure() << host_.beeps << " beeps, not 3";
  const std::string number = numberText(code);
  const int numberLength = static_cast<int>(number.size());
  if (screenText(17, 36, numberLength) != number || inkAttribute(17, 36, numberLength) != panelInk)
    return ::testing::AssertionFailure() << "row 17 from column 36 shows \"" << screenText(17, 36, numberLength)
                                         << "\", not the code " << code << " in 15";
  // "Disk full" (9 characters) stays on row 20, while "Device I/O error" (16) moves to row 21;
  // exactly 15 still fits.
  const bool wraps = static_cast<int>(message.size()) > messageColumns;
  const int row = wraps ? 21 : 20, column = wraps ? 1 : 26;
  const int length = static_cast<int>(message.size());
  if (screenText(row, column, length) != message || inkAttribute(row, column, length) != panelInk)
    return ::testing::AssertionFailure() << "row " << row << " from column " << column << " shows \""
                                         << screenText(row, column, length) << "\", not \"" << message << "\" in 15";
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult HardeningRun::backInEditMode() {
  // The first difference ends the check, so later ones go unreported.
  if (editor.cursorX != 0 || editor.cursorY != 0)
    return ::testing::AssertionFailure() << "the cursor stands at (" << editor.cursorX << ", " << editor.cursorY << ")";
  if (editor.drawAttribute != 2) return ::testing::AssertionFailure() << "the draw attribute is " << editor.drawAttribute;
  if (sidePanel.helpPage != 1) return ::testing::AssertionFailure() << "help page " << sidePanel.helpPage << " is shown";
  if (fileIsOpen(1)) return ::testing::AssertionFailure() << "file 1 is still open";
  return ::testing::AssertionSuccess();
}
