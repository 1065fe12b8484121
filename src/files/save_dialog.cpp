// The save dialog (F2): the selection narrowed edge by edge, the format choice, and
// the file-name prompt that both writers use.
#include "files/save_dialog.h"

#include "files/merge_file.h"
#include "files/spr_file.h"
#include "panels/side_panel.h"
#include "platform/display/display.h"
#include "program/input_line.h"
#include "sprite/edit_screen.h"
#include "sprite/editor_state.h"

namespace {

// The dialog's own short texts and colours.
constexpr std::string_view enterFilename = "Enter Filename";
constexpr std::string_view promptBlanks = "             ";  // columns 26..38
constexpr int promptFirstRow = 9;
constexpr int promptLastRow = 22;
constexpr int enterFilenameRow = 12;
constexpr int labelRow = 9;
constexpr int nameRow = 14;

constexpr int liveOutline = 15;
constexpr int gridLines = 8;  // drawing an outline in the grid lines' colour erases it

// The selection after `key`, when the key moves one of its edges inward and the
// selection stays at least one cell wide and high; otherwise the selection itself.
Selection narrowedBy(const KeyCode& key, Selection s) {
  if (key == keys::right && s.left + 1 < s.right) {
    ++s.left;
  } else if (key == keys::left && s.right - 1 > s.left) {
    --s.right;
  } else if (key == keys::down && s.top + 1 < s.bottom) {
    ++s.top;
  } else if (key == keys::up && s.bottom - 1 > s.top) {
    --s.bottom;
  }
  return s;
}

bool sameRectangle(const Selection& a, const Selection& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Stage 2: save panel 2, then F5, F6 or Esc; every other key is read and ignored.
void chooseFormat(const Selection& selection) {
  printPanel();
  for (;;) {
    const KeyCode key = nextKey();
    if (key == keys::f5) {
      saveMergeFile(selection);
      return;
    }
    if (key == keys::f6) {
      saveSprFile(selection);
      return;
    }
    if (key == keys::escape) return;
  }
}

void drawOutline(const Selection& s, int attribute) {
  drawBox(cellPitch * s.left, cellPitch * s.top, cellPitch * s.right, cellPitch * s.bottom,
          attribute);
}

}  // namespace

void showSelectionOutline(const Selection& s) { drawOutline(s, liveOutline); }
void eraseSelectionOutline(const Selection& s) { drawOutline(s, gridLines); }

void moveSelectionOutline(Selection& shown, const Selection& next) {
  if (sameRectangle(next, shown)) return;
  eraseSelectionOutline(shown);
  shown = next;
  showSelectionOutline(shown);
}

void saveDialog() {
  printPanel();  // save panel 1, in the colour the edit loop left
  setForeground(liveOutline);
  drawBox(0, 0, cellPitch * gridSize, cellPitch * gridSize);  // the whole grid
  Selection selection;
  for (;;) {
    const KeyCode key = nextKey();
    if (key == keys::enter) {
      chooseFormat(selection);
      break;
    }
    if (key == keys::escape) break;
    moveSelectionOutline(selection, narrowedBy(key, selection));
  }
  eraseSelectionOutline(selection);
}

std::string promptForFileName(std::string_view label) {
  for (int row = promptFirstRow; row <= promptLastRow; ++row) {
    moveTextCursor(row, panelColumn);
    printText(promptBlanks, false);
  }
  moveTextCursor(enterFilenameRow, panelColumn);
  printText(enterFilename, true);
  moveTextCursor(labelRow, panelColumn);
  printText(label, false);
  moveTextCursor(nameRow, panelColumn);
  return inputLine("");
}
