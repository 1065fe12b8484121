// The sprite tools in the edit loop, the whole program on the headless host: each
// tool's key on a small asymmetric sprite (the grid, each cell's square and preview
// pixel, the readouts, the cells redrawn), the same with Caps Lock on, undone and
// redone as one step; keys that change no cell make no step; shifted letters and
// every other letter do nothing.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "editor/edit_loop.h"
#include "platform/display/display.h"
#include "platform/keyboard/keyboard.h"
#include "sprite/edit_screen.h"
#include "sprite/editor_state.h"
#include "sprite/undo_history.h"
#include "support/case_names.h"
#include "support/program_run.h"
#include "support/screen_text.h"

namespace {

using caseNames::PrintTo;

constexpr int readoutInk = 8;

// A sprite as the attribute of each cell.
using Sprite = std::function<int(int x, int y)>;

// One attribute everywhere but in the cells listed.
Sprite cellsOn(int base, std::vector<std::array<int, 3>> cells) {
  return [base, cells = std::move(cells)](int x, int y) {
    for (const auto& [cx, cy, value] : cells) {
      if (cx == x && cy == y) return value;
    }
    return base;
  };
}

// An L in the top-left corner, each of its cells in an attribute of its own, so that
// every turn and reflection of it is told apart: down the first column from (0, 0),
// with its foot to the right at (1, 2).
const Sprite cornerL = cellsOn(0, {{0, 0, 255}, {0, 1, 7}, {0, 2, 100}, {1, 2, 1}});

// A ring of 9 from (10, 10) to (20, 20) on 5, inside as outside: the outer 5s touch
// every edge of the grid; those inside are not connected to them.
int ringOnFive(int x, int y) {
  const bool onRing = x >= 10 && x <= 20 && y >= 10 && y <= 20 && (x == 10 || x == 20 || y == 10 || y == 20);
  return onRing ? 9 : 5;
}

// The diagonal from (0, 0) to (31, 31) in 9 on 0: the two triangles of 0 meet only
// at the corners of the diagonal's cells.
int diagonalOnZero(int x, int y) { return x == y ? 9 : 0; }

struct Cursor {
  int x, y;
};

using CellSet = std::set<std::pair<int, int>>;

CellSet drawn;
void recordDrawnCell(int x, int y) { drawn.emplace(x, y); }

// The cells in which two sprites differ.
CellSet differences(const Sprite& a, const Sprite& b) {
  CellSet cells;
  for (int y = 0; y < gridSize; ++y) {
    for (int x = 0; x < gridSize; ++x) {
      if (a(x, y) != b(x, y)) cells.emplace(x, y);
    }
  }
  return cells;
}

// The keys that put the cursor at `at` and the draw attribute at `attribute` from a
// set-up's (0, 0) and 2, the attribute by Ctrl+Right or Ctrl+Left, whichever is fewer.
Script placing(Cursor at, int attribute) {
  Script script = Script().key(keys::right, at.x).key(keys::down, at.y);
  const int up = (attribute - setUpDrawAttribute + 256) % 256;
  return up <= 128 ? script.key(keys::ctrlRight, up) : script.key(keys::ctrlLeft, 256 - up);
}

class SpriteToolsTest : public ProgramRun {
 protected:
  void TearDown() override {
    setDrawCellObserver(nullptr);
    ProgramRun::TearDown();
  }

  // The program started, the cursor and draw attribute placed, then `sprite` put on
  // the grid while the loop waits for a key, and drawn with the marker and the cell
  // readout over it as a pass would draw them.
  void start(const Sprite& sprite, Cursor cursor, int attribute) {
    ASSERT_EQ(run(placing(cursor, attribute)), std::nullopt);
    for (int y = 0; y < gridSize; ++y) {
      for (int x = 0; x < gridSize; ++x) editor.spriteGrid.at(x, y) = static_cast<std::int16_t>(sprite(x, y));
    }
    drawEveryCell();
    drawCursorMarker();
    showCellReadout();
    drawn.clear();
  }

  // Goes on with the edit loop where the last script left it; the cells drawn from
  // here on are recorded.
  void goOn(const Script& script) {
    setDrawCellObserver(recordDrawnCell);
    host_.setScript(script.steps());
    try {
      runEditLoop();
    } catch (const ScriptEnded&) {
    }
  }

  // The grid, every pixel of each cell's square (at the cursor the corner pixel,
  // beside the marker) and its preview pixel, the cursor and its readouts, and the
  // draw attribute, as the pass after the last key leaves them.
  static void expectEditScreen(const Sprite& sprite, Cursor cursor, int attribute, const char* when) {
    std::ostringstream wrong;
    int wrongCells = 0;
    for (int y = 0; y < gridSize; ++y) {
      for (int x = 0; x < gridSize; ++x) {
        const int want = sprite(x, y);
        const bool underCursor = x == cursor.x && y == cursor.y;
        int squareWrong = 0;
        for (int py = 0; py < 5; ++py) {
          for (int px = 0; px < 5; ++px) {
            if (underCursor && (px != 0 || py != 0)) continue;
            squareWrong += pixelAt(cellPitch * x + 1 + px, cellPitch * y + 1 + py) != want;
          }
        }
        if (editor.spriteGrid.at(x, y) != want || pixelAt(previewLeft + x, previewTop + y) != want ||
            squareWrong != 0) {
          if (++wrongCells <= 5) {
            wrong << " (" << x << "," << y << ") holds " << editor.spriteGrid.at(x, y) << ", previewed "
                  << int{pixelAt(previewLeft + x, previewTop + y)} << ", " << squareWrong
                  << " pixels of its square not " << want << ";";
          }
        }
      }
    }
    EXPECT_EQ(wrongCells, 0) << when << ":" << wrong.str();
    EXPECT_EQ(editor.cursorX, cursor.x) << when;
    EXPECT_EQ(editor.cursorY, cursor.y) << when;
    EXPECT_EQ(editor.drawAttribute, attribute) << when;
    EXPECT_EQ(screenText(2, 30, 9, readoutInk), positionReadoutText(cursor.x, cursor.y)) << when;
    EXPECT_EQ(screenText(4, 32, 5, readoutInk), readoutNumberText(sprite(cursor.x, cursor.y))) << when;
    EXPECT_EQ(screenText(24, 28, 5, readoutInk), readoutNumberText(attribute)) << when;
  }
};

// --- Each tool on a small sprite ---------------------------------------------------------

struct ToolCase {
  const char* name;
  char letter;
  Sprite before;
  Cursor cursor;
  int attribute;
  Sprite after;
};

class EachTool : public SpriteToolsTest, public ::testing::WithParamInterface<ToolCase> {
 protected:
  // Presses the tool's key as `typed` and checks the step: the picture, the cells
  // drawn (those that changed, and the cursor's as every pass draws it), one step.
  void pressAndExpectTheToolsPicture(const KeyCode& typed, ShiftState locks) {
    const ToolCase& c = GetParam();
    start(c.before, c.cursor, c.attribute);
    expectEditScreen(c.before, c.cursor, c.attribute, "before the key");
    const int steps = undoableSteps();

    goOn(Script().shift(locks).key(typed));
    expectEditScreen(c.after, c.cursor, c.attribute, "after the key");
    CellSet expected = differences(c.before, c.after);
    expected.emplace(c.cursor.x, c.cursor.y);
    EXPECT_EQ(drawn, expected) << "the cells the key redraws";
    EXPECT_EQ(undoableSteps(), steps + 1) << "one step";
  }
};

TEST_P(EachTool, ChangesTheSpriteAsOneStep) {
  pressAndExpectTheToolsPicture(characterKey(static_cast<unsigned char>(GetParam().letter)), 0);

  const ToolCase& c = GetParam();
  drawn.clear();
  goOn(Script().key(keys::ctrlZ));
  expectEditScreen(c.before, c.cursor, c.attribute, "undone");
  CellSet expected = differences(c.before, c.after);
  expected.emplace(c.cursor.x, c.cursor.y);
  EXPECT_EQ(drawn, expected) << "the cells undo redraws";

  goOn(Script().key(keys::ctrlY));
  expectEditScreen(c.after, c.cursor, c.attribute, "redone");
}

// With Caps Lock on the letter comes in capitals, and does the same.
TEST_P(EachTool, DoesTheSameWithCapsLockOn) {
  const char capital = static_cast<char>(GetParam().letter - 'a' + 'A');
  pressAndExpectTheToolsPicture(characterKey(static_cast<unsigned char>(capital)), shiftBits::capsLock);
}

// The L after each move of the whole grid, worked out from where each of its four
// cells goes: mirrored, column x goes to 31 - x; flipped, row y to 31 - y; turned
// clockwise, (x, y) goes to (31 - y, x), counter-clockwise to (y, 31 - x); shifted,
// by one with wrap. The cursor at (0, 0) sees its cell change under it.
INSTANTIATE_TEST_SUITE_P(
    Tools, EachTool,
    ::testing::Values(
        // Fill: from the cursor's cell, the region of its attribute by edges only.
        ToolCase{"FillTheRegionTouchingEveryEdgeWith255", 'f', ringOnFive, {0, 0}, 255,
                 [](int x, int y) { return ringOnFive(x, y) == 9 ? 9 : (x > 10 && x < 20 && y > 10 && y < 20) ? 5 : 255; }},
        ToolCase{"FillTheInsideOfTheRing", 'f', ringOnFive, {15, 12}, 0,
                 [](int x, int y) { return (x > 10 && x < 20 && y > 10 && y < 20) ? 0 : ringOnFive(x, y); }},
        ToolCase{"FillStopsAtADiagonal", 'f', diagonalOnZero, {5, 2}, 2,
                 [](int x, int y) { return x == y ? 9 : x > y ? 2 : 0; }},
        ToolCase{"FillTheDiagonalsOneCellAlone", 'f', diagonalOnZero, {7, 7}, 3,
                 [](int x, int y) { return x == 7 && y == 7 ? 3 : diagonalOnZero(x, y); }},
        ToolCase{"FillAttribute255WithZero", 'f', cellsOn(0, {{0, 0, 255}, {1, 0, 255}, {1, 1, 255}, {3, 3, 255}}),
                 {1, 1}, 0, cellsOn(0, {{3, 3, 255}})},
        // Replace: every cell of the cursor's attribute, connected or not.
        ToolCase{"ReplaceTheDiagonalsAttribute", 'c', diagonalOnZero, {4, 4}, 255,
                 [](int x, int y) { return x == y ? 255 : 0; }},
        ToolCase{"ReplaceAttribute255WithZero", 'c', cellsOn(255, {{3, 4, 7}, {20, 9, 0}}), {5, 5}, 0,
                 cellsOn(0, {{3, 4, 7}})},
        ToolCase{"Mirror", 'h', cornerL, {0, 0}, 2, cellsOn(0, {{31, 0, 255}, {31, 1, 7}, {31, 2, 100}, {30, 2, 1}})},
        ToolCase{"Flip", 'v', cornerL, {0, 0}, 2, cellsOn(0, {{0, 31, 255}, {0, 30, 7}, {0, 29, 100}, {1, 29, 1}})},
        ToolCase{"RotateClockwise", 'r', cornerL, {0, 0}, 2,
                 cellsOn(0, {{31, 0, 255}, {30, 0, 7}, {29, 0, 100}, {29, 1, 1}})},
        ToolCase{"RotateCounterClockwise", 'l', cornerL, {0, 0}, 2,
                 cellsOn(0, {{0, 31, 255}, {1, 31, 7}, {2, 31, 100}, {2, 30, 1}})},
        ToolCase{"ShiftUpWrapsTheTopRow", 'w', cornerL, {0, 0}, 2,
                 cellsOn(0, {{0, 31, 255}, {0, 0, 7}, {0, 1, 100}, {1, 1, 1}})},
        ToolCase{"ShiftLeftWrapsTheLeftColumn", 'a', cornerL, {0, 0}, 2,
                 cellsOn(0, {{31, 0, 255}, {31, 1, 7}, {31, 2, 100}, {0, 2, 1}})},
        ToolCase{"ShiftDown", 's', cornerL, {0, 0}, 2, cellsOn(0, {{0, 1, 255}, {0, 2, 7}, {0, 3, 100}, {1, 3, 1}})},
        ToolCase{"ShiftRight", 'd', cornerL, {0, 0}, 2,
                 cellsOn(0, {{1, 0, 255}, {1, 1, 7}, {1, 2, 100}, {2, 2, 1}})},
        // Wrapping back: what leaves at the bottom and right edges comes in at the top
        // and left.
        ToolCase{"ShiftDownWrapsTheBottomRow", 's', cellsOn(0, {{4, 31, 60}, {5, 30, 61}}), {4, 0}, 2,
                 cellsOn(0, {{4, 0, 60}, {5, 31, 61}})},
        ToolCase{"ShiftRightWrapsTheRightColumn", 'd', cellsOn(0, {{31, 6, 60}, {30, 7, 61}}), {0, 6}, 2,
                 cellsOn(0, {{0, 6, 60}, {31, 7, 61}})}),
    [](const ::testing::TestParamInfo<ToolCase>& c) { return std::string(c.param.name); });

// --- Keys that change no cell, and letters that are no tool ------------------------------

struct NoChangeCase {
  const char* name;
  char letter;
  Sprite sprite;
  Cursor cursor;
  int attribute;
};

class ToolThatChangesNothing : public SpriteToolsTest, public ::testing::WithParamInterface<NoChangeCase> {};

TEST_P(ToolThatChangesNothing, MakesNoStepAndDrawsOnlyTheCursorsCell) {
  const NoChangeCase& c = GetParam();
  start(c.sprite, c.cursor, c.attribute);
  goOn(Script().key(characterKey(static_cast<unsigned char>(c.letter))));
  expectEditScreen(c.sprite, c.cursor, c.attribute, "after the key");
  EXPECT_EQ(drawn, (CellSet{{c.cursor.x, c.cursor.y}}));
  EXPECT_EQ(undoableSteps(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ToolThatChangesNothing,
    ::testing::Values(NoChangeCase{"FillWithTheRegionsOwnAttribute", 'f', ringOnFive, {0, 0}, 5},
                      NoChangeCase{"ReplaceWithTheCellsOwnAttribute", 'c', diagonalOnZero, {3, 3}, 9},
                      NoChangeCase{"MirrorASymmetricSprite", 'h', cellsOn(0, {{0, 4, 6}, {31, 4, 6}}), {0, 4}, 2},
                      NoChangeCase{"FlipASymmetricSprite", 'v', cellsOn(0, {{4, 0, 6}, {4, 31, 6}}), {4, 0}, 2},
                      NoChangeCase{"RotateAUniformGrid", 'r', cellsOn(77, {}), {9, 9}, 2},
                      NoChangeCase{"ShiftAUniformGrid", 'd', cellsOn(0, {}), {0, 0}, 2}),
    [](const ::testing::TestParamInfo<NoChangeCase>& c) { return std::string(c.param.name); });

// A held Shift key plots (left) or erases (right) the cursor's cell on every pass; a
// letter typed meanwhile, in either case, is no tool. Only the Shift key's own cell
// changes.
TEST_F(SpriteToolsTest, ShiftedLettersAreNoTools) {
  const Cursor cursor{0, 1};
  for (const char letter : std::string("fchvrlwasd")) {
    SCOPED_TRACE(letter);
    const auto capital = static_cast<unsigned char>(letter - 'a' + 'A');
    startAgain();
    start(cornerL, cursor, 2);
    goOn(Script().shift(shiftBits::leftShift).key(characterKey(capital)).shift(0));
    expectEditScreen(cellsOn(0, {{0, 0, 255}, {0, 1, 2}, {0, 2, 100}, {1, 2, 1}}), cursor, 2, "left Shift");
    goOn(Script().shift(shiftBits::rightShift | shiftBits::capsLock).key(characterKey(static_cast<unsigned char>(letter))).shift(0));
    expectEditScreen(cellsOn(0, {{0, 0, 255}, {0, 2, 100}, {1, 2, 1}}), cursor, 2, "right Shift, Caps Lock on");
    EXPECT_EQ(undoableSteps(), 2) << "the two Shift keys' own steps";
  }
}

TEST_F(SpriteToolsTest, EveryOtherLetterDoesNothing) {
  const std::string tools = "fchvrlwasd";
  start(cornerL, {0, 2}, 2);
  for (char letter = 'a'; letter <= 'z'; ++letter) {
    if (tools.find(letter) != std::string::npos) continue;
    for (const char typed : {letter, static_cast<char>(letter - 'a' + 'A')}) {
      SCOPED_TRACE(typed);
      drawn.clear();
      goOn(Script().key(characterKey(static_cast<unsigned char>(typed))));
      expectEditScreen(cornerL, {0, 2}, 2, "after the letter");
      EXPECT_EQ(drawn, (CellSet{{0, 2}}));
    }
  }
  EXPECT_EQ(undoableSteps(), 0);
}

// The dialogs, the name prompt and the quit question take the tools' letters as they
// always did: the save's selection and its format stage and the load's placement
// ignore them (w, a, s, d move no edge and no rectangle), the prompt types them into
// the name, and the quit question takes one as its "no" answer, used up. The sprite
// is the same L throughout.
TEST_F(SpriteToolsTest, TheDialogsTakeTheLettersAsBefore) {
  const std::string tools = "fchvrlwasdFCHVRLWASD";
  start(cornerL, {0, 0}, 2);
  goOn(Script()
           .key(keys::f2)
           .type(tools)
           .key(keys::enter)
           .type(tools)
           .key(keys::f6)
           .line("chvrlwad")
           .key(keys::f2)
           .narrowTo(0, 0, 2, 3)
           .type(tools)
           .key(keys::enter)
           .key(keys::f6)
           .line("fs")
           .key(keys::f3)
           .line("fs")
           .type(tools)
           .key(keys::enter)
           .key(keys::escape)
           .key(keys::letterF));
  expectEditScreen(cornerL, {0, 0}, 2, "after the dialogs");
  EXPECT_EQ(undoableSteps(), 0);

  // The names as typed, in the capitals the file service gives them. An SPR file: the width, the height, then the cells column by column.
  std::string whole = {32, 32};
  for (int x = 0; x < gridSize; ++x) {
    for (int y = 0; y < gridSize; ++y) whole.push_back(static_cast<char>(cornerL(x, y)));
  }
  EXPECT_EQ(readFile("CHVRLWAD.SPR"), whole);
  std::string corner = {2, 3};
  for (int x = 0; x < 2; ++x) {
    for (int y = 0; y < 3; ++y) corner.push_back(static_cast<char>(cornerL(x, y)));
  }
  EXPECT_EQ(readFile("FS.SPR"), corner);
  EXPECT_EQ(fileNames(), (std::vector<std::string>{"CHVRLWAD.SPR", "FS.SPR"}));
}

// Tools one after another are a step each, undone newest first; a tool after an undo
// drops what could have been redone.
TEST_F(SpriteToolsTest, ToolsInARowAreAStepEach) {
  start(cornerL, {0, 0}, 2);
  goOn(Script().key(keys::letterH).key(keys::letterR).key(keys::letterF));
  // Mirrored: the L down the right column with its foot at (30, 2); turned clockwise,
  // (x, y) goes to (31 - y, x): it lies along the bottom row, foot at (29, 30); the
  // fill then makes every 0 connected to (0, 0) 2: all of them.
  const Sprite mirroredAndTurned = cellsOn(0, {{31, 31, 255}, {30, 31, 7}, {29, 31, 100}, {29, 30, 1}});
  const Sprite filled = cellsOn(2, {{31, 31, 255}, {30, 31, 7}, {29, 31, 100}, {29, 30, 1}});
  expectEditScreen(filled, {0, 0}, 2, "after h, r and f");
  EXPECT_EQ(undoableSteps(), 3);

  goOn(Script().key(keys::ctrlZ));
  expectEditScreen(mirroredAndTurned, {0, 0}, 2, "the fill undone");
  goOn(Script().key(keys::ctrlZ).key(keys::letterV).key(keys::ctrlY));
  const Sprite mirroredAndFlipped = cellsOn(0, {{31, 31, 255}, {31, 30, 7}, {31, 29, 100}, {30, 29, 1}});
  expectEditScreen(mirroredAndFlipped, {0, 0}, 2, "the turn undone, a flip, nothing to redo");
  goOn(Script().key(keys::ctrlZ, 2));
  expectEditScreen(cornerL, {0, 0}, 2, "all undone");
}

}  // namespace
