// Undo (Ctrl+Z) and redo (Ctrl+Y) in the edit loop, the whole program on the headless
// host: each kind of step undone and redone (grid, preview, cursor, the cells
// redrawn), keys that make no step, a redo dropped by a new step, the dialogs' own
// meaning of both keys, and the history across the error panel's return to edit mode.
#include <gtest/gtest.h>

#include <array>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "editor/edit_loop.h"
#include "panels/side_panel.h"
#include "platform/display/display.h"
#include "platform/files/files.h"
#include "sprite/edit_screen.h"
#include "sprite/editor_state.h"
#include "sprite/undo_history.h"
#include "support/case_names.h"
#include "support/program_run.h"

namespace {

using caseNames::PrintTo;

constexpr int readoutInk = 8;

// A grid as one attribute everywhere but in the cells listed.
struct Grid {
  int base = 0;
  std::vector<std::array<int, 3>> cells = {};  // x, y, attribute
  int at(int x, int y) const {
    for (const auto& [cx, cy, value] : cells) {
      if (cx == x && cy == y) return value;
    }
    return base;
  }
};

struct Cursor {
  int x, y;
};

using CellSet = std::set<std::pair<int, int>>;

CellSet drawn;
void recordDrawnCell(int x, int y) { drawn.emplace(x, y); }

// `key` pressed `times` while `held` stays down, from the poll before the first press
// to the poll after the last one; then released.
Script heldWith(ShiftState held, const KeyCode& key, int times) {
  Script script = Script().shift(held);
  for (int i = 0; i < times; ++i) script.key(key).shift(held);
  return script.shift(0);
}

// The SPR file of the loads: 2 x 2 cells, column by column.
const std::string sprite2x2 = {2, 2, 40, 41, 42, 43};

class UndoTest : public ProgramRun {
 protected:
  void SetUp() override {
    ProgramRun::SetUp();
    drawn.clear();
    writeFile("P.SPR", sprite2x2);
  }
  void TearDown() override {
    setDrawCellObserver(nullptr);
    ProgramRun::TearDown();
  }

  // Goes on with the edit loop where the last run's script left it.
  void goOn(const Script& script) {
    host_.setScript(script.steps());
    try {
      runEditLoop();
    } catch (const ScriptEnded&) {
    }
  }

  // The grid, the preview, each cell's square and the cursor with its readouts, as the
  // pass after the last key leaves them.
  static void expectEditScreen(const Grid& grid, Cursor cursor, const char* when) {
    std::ostringstream wrong;
    int wrongCells = 0;
    for (int y = 0; y < gridSize; ++y) {
      for (int x = 0; x < gridSize; ++x) {
        const int want = grid.at(x, y);
        // A cell's corner pixel: the cursor marker never covers it.
        if (editor.spriteGrid.at(x, y) != want || pixelAt(195 + x, 1 + y) != want ||
            pixelAt(6 * x + 1, 6 * y + 1) != want) {
          if (++wrongCells <= 5) {
            wrong << " (" << x << "," << y << ") holds " << editor.spriteGrid.at(x, y) << ", previewed "
                  << int{pixelAt(195 + x, 1 + y)} << ", drawn " << int{pixelAt(6 * x + 1, 6 * y + 1)}
                  << ", expected " << want << ";";
          }
        }
      }
    }
    EXPECT_EQ(wrongCells, 0) << when << ":" << wrong.str();
    EXPECT_EQ(editor.cursorX, cursor.x) << when;
    EXPECT_EQ(editor.cursorY, cursor.y) << when;
    EXPECT_EQ(screenText(2, 30, 9, readoutInk), positionReadoutText(cursor.x, cursor.y)) << when;
    EXPECT_EQ(screenText(4, 32, 5, readoutInk), readoutNumberText(grid.at(cursor.x, cursor.y))) << when;
  }
};

// --- Each kind of step, undone and redone ---------------------------------------------

struct StepCase {
  const char* name;
  Script before;  // from the program's start
  Script step;
  Grid gridBefore, gridAfter;
  Cursor cursorBefore, cursorAfter;
};

class UndoSteps : public UndoTest, public ::testing::WithParamInterface<StepCase> {};

CellSet changedCells(const StepCase& c) {
  CellSet cells;
  for (int y = 0; y < gridSize; ++y) {
    for (int x = 0; x < gridSize; ++x) {
      if (c.gridBefore.at(x, y) != c.gridAfter.at(x, y)) cells.emplace(x, y);
    }
  }
  return cells;
}

TEST_P(UndoSteps, UndoAndRedoTheStepWhole) {
  const StepCase& c = GetParam();
  ASSERT_EQ(run(c.before), std::nullopt);
  expectEditScreen(c.gridBefore, c.cursorBefore, "before the step");
  const int stepsBefore = undoableSteps();

  goOn(c.step);
  expectEditScreen(c.gridAfter, c.cursorAfter, "after the step");
  EXPECT_EQ(undoableSteps(), stepsBefore + 1) << "one step";
  const int attribute = editor.drawAttribute;

  // Each key's pass first redraws the cell under the cursor (the marker goes); the
  // rest of what it draws is the step's cells, and only those.
  setDrawCellObserver(recordDrawnCell);
  goOn(Script().key(keys::ctrlZ));
  expectEditScreen(c.gridBefore, c.cursorBefore, "undone");
  CellSet expected = changedCells(c);
  expected.emplace(c.cursorAfter.x, c.cursorAfter.y);
  EXPECT_EQ(drawn, expected) << "the cells undo redraws";
  EXPECT_EQ(editor.drawAttribute, attribute) << "undo keeps the draw attribute";

  drawn.clear();
  goOn(Script().key(keys::ctrlY));
  expectEditScreen(c.gridAfter, c.cursorAfter, "redone");
  expected = changedCells(c);
  expected.emplace(c.cursorBefore.x, c.cursorBefore.y);
  EXPECT_EQ(drawn, expected) << "the cells redo redraws";
  EXPECT_EQ(editor.drawAttribute, attribute) << "redo keeps the draw attribute";
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, UndoSteps,
    ::testing::Values(
        StepCase{"APlotByReturn", Script().key(keys::right, 2).key(keys::down).key(keys::space).key(keys::ctrlRight),
                 Script().key(keys::enter), Grid{0, {{2, 1, 2}}}, Grid{0, {{2, 1, 3}}}, {2, 1}, {2, 1}},
        // The first cell already holds the draw attribute: the line's step is the three
        // cells after it, and the cursor goes back to where Shift went down.
        StepCase{"AShiftLineWhoseFirstCellIsSet", Script().key(keys::right).key(keys::space),
                 heldWith(shiftBits::leftShift, keys::right, 3),
                 Grid{0, {{1, 0, 2}}}, Grid{0, {{1, 0, 2}, {2, 0, 2}, {3, 0, 2}, {4, 0, 2}}}, {1, 0}, {4, 0}},
        StepCase{"ARightShiftErase", Script().key(keys::f6).key(keys::right),
                 heldWith(shiftBits::rightShift, keys::right, 2),
                 Grid{2}, Grid{2, {{1, 0, 0}, {2, 0, 0}, {3, 0, 0}}}, {1, 0}, {3, 0}},
        // Attribute 10, direction down: 10, 9 and 8; releasing Alt ends the run.
        StepCase{"AnAltLine", Script().key(keys::ctrlRight, 8).idle(),
                 heldWith(shiftBits::alt, keys::altRight, 3),
                 Grid{}, Grid{0, {{0, 0, 10}, {1, 0, 9}, {2, 0, 8}}}, {0, 0}, {3, 0}},
        StepCase{"F5", Script().key(keys::space).key(keys::right).key(keys::ctrlRight).key(keys::space).key(keys::down),
                 Script().key(keys::f5), Grid{0, {{0, 0, 2}, {1, 0, 3}}}, Grid{}, {1, 1}, {0, 0}},
        StepCase{"F6",
                 Script().key(keys::space).key(keys::right).key(keys::ctrlRight).key(keys::space).key(keys::down)
                     .key(keys::ctrlRight),
                 Script().key(keys::f6), Grid{0, {{0, 0, 2}, {1, 0, 3}}}, Grid{4}, {1, 1}, {0, 0}},
        // Placed one cell right and down; the cells around the sprite are not in the step.
        StepCase{"ALoadsPlacement", Script().key(keys::f6).key(keys::right, 3).key(keys::down, 4),
                 Script().key(keys::f3).line("P").key(keys::right).key(keys::down).key(keys::enter),
                 Grid{2}, Grid{2, {{1, 1, 40}, {1, 2, 41}, {2, 1, 42}, {2, 2, 43}}}, {3, 4}, {3, 4}}),
    [](const ::testing::TestParamInfo<StepCase>& c) { return std::string(c.param.name); });

// --- What is not a step, and the order of steps --------------------------------------

TEST_F(UndoTest, KeysThatChangeNoCellMakeNoStep) {
  Script script = Script().key(keys::space);  // the one step
  script.key(keys::space)                                          // onto the attribute it holds
      .shift(shiftBits::leftShift).shift(0)                      // the same, held
      .key(keys::right).key(keys::left).key(keys::ctrlRight).key(keys::ctrlLeft).key(keys::tab)
      .key(keys::f7).key(keys::f1).key(keys::altLeft)            // Alt+Left at column 0 does nothing
      .key(keys::f2).key(keys::escape)                           // a save dialog left
      .key(keys::escape).key(keys::right)                        // the quit question cancelled
      .save(keys::f6, "S")                                       // a save
      .key(keys::down);
  ASSERT_EQ(run(script), std::nullopt);
  ASSERT_EQ(fileNames(), (std::vector<std::string>{"P.SPR", "S.SPR"}));
  EXPECT_EQ(undoableSteps(), 1);

  goOn(Script().key(keys::ctrlZ));
  expectEditScreen(Grid{}, {0, 0}, "the plot undone");
  EXPECT_EQ(editor.altDirection, AltDirection::up) << "F7 is not undone";
  goOn(Script().key(keys::ctrlZ).key(keys::ctrlZ));
  expectEditScreen(Grid{}, {0, 0}, "nothing more to undo");
}

TEST_F(UndoTest, WithNothingToUndoOrRedoNothingHappens) {
  ASSERT_EQ(run(Script().key(keys::right).key(keys::down)), std::nullopt);
  setDrawCellObserver(recordDrawnCell);
  goOn(Script().key(keys::ctrlZ).key(keys::ctrlY));
  expectEditScreen(Grid{}, {1, 1}, "after Ctrl+Z and Ctrl+Y");
  EXPECT_EQ(drawn, (CellSet{{1, 1}})) << "only the marker's cell, each pass";
  EXPECT_EQ(host_.beeps, 0);
  EXPECT_TRUE(host_.tones.empty());
}

TEST_F(UndoTest, ANewStepDropsWhatCouldHaveBeenRedone) {
  ASSERT_EQ(run(Script().key(keys::space).key(keys::right).key(keys::space).key(keys::ctrlZ)), std::nullopt);
  expectEditScreen(Grid{0, {{0, 0, 2}}}, {1, 0}, "the second plot undone");

  goOn(Script().key(keys::down).key(keys::space).key(keys::ctrlY));
  expectEditScreen(Grid{0, {{0, 0, 2}, {1, 1, 2}}}, {1, 1}, "a new plot, then Ctrl+Y");

  goOn(Script().key(keys::ctrlZ, 3));
  expectEditScreen(Grid{}, {0, 0}, "both plots undone");
  goOn(Script().key(keys::ctrlY, 3));
  expectEditScreen(Grid{0, {{0, 0, 2}, {1, 1, 2}}}, {1, 1}, "both redone, the dropped one not");
}

// In the dialogs and at the quit question both keys keep their meaning there: the
// quit question takes them as a key that cancels, the save dialog ignores them, the
// name prompt beeps. None of them undoes or redoes anything.
TEST_F(UndoTest, TheDialogsKeepTheirMeaningOfBothKeys) {
  Script script = Script().key(keys::space);
  script.key(keys::escape).key(keys::ctrlZ)                          // the quit question
      .key(keys::f2).key(keys::ctrlZ).key(keys::ctrlY).key(keys::escape)  // save panel 1
      .key(keys::f3).type("P").key(keys::ctrlZ).key(keys::ctrlY).key(keys::enter)  // the name prompt
      .key(keys::enter);                                           // placed at (0, 0)
  ASSERT_EQ(run(script), std::nullopt);
  EXPECT_EQ(host_.beeps, 2) << "the name prompt beeps at each";
  EXPECT_EQ(screenText(6, 26, 14, 8), "  Varnoke v1  ");
  expectEditScreen(Grid{0, {{0, 0, 40}, {0, 1, 41}, {1, 0, 42}, {1, 1, 43}}}, {0, 0}, "the sprite P loaded");

  goOn(Script().key(keys::ctrlZ));
  expectEditScreen(Grid{0, {{0, 0, 2}}}, {0, 0}, "the load undone");
  goOn(Script().key(keys::ctrlZ));
  expectEditScreen(Grid{}, {0, 0}, "the plot undone");
}

// --- Across the error panel's return to edit mode -------------------------------------

TEST_F(UndoTest, TheHistoryOutlivesTheReturnToEditMode) {
  // A plot at (4, 2), the cursor moved on; a load of a missing file, and Return on the
  // error panel: the set-up puts the cursor at (0, 0) and the attribute back to 2.
  Script script = Script().key(keys::ctrlRight).key(keys::right, 4).key(keys::down, 2).key(keys::space);
  script.key(keys::right).key(keys::f3).line("NOSUCH").idle().key(keys::enter).key(keys::ctrlZ);
  ASSERT_EQ(run(script), std::nullopt);
  ASSERT_EQ(host_.beeps, 3) << "the error panel came up";
  expectEditScreen(Grid{}, {4, 2}, "the plot undone after the return to edit mode");
  EXPECT_EQ(editor.drawAttribute, 2);

  goOn(Script().key(keys::ctrlY));
  expectEditScreen(Grid{0, {{4, 2, 3}}}, {4, 2}, "redone");
}

TEST_F(UndoTest, ALoadAbandonedOnTheErrorPanelIsOneStep) {
  // The third cell read fails (after the width and the height): the first two cells
  // are in, and Return on the error panel abandons the load.
  CountedFault fault{FileOperation::read, 5, 57};
  installFault(fault);
  const Script script = Script().key(keys::f6).key(keys::f3).line("P").key(keys::enter).idle().key(keys::enter);
  ASSERT_EQ(run(script), std::nullopt);
  ASSERT_EQ(fault.failed, 1);
  expectEditScreen(Grid{2, {{0, 0, 40}, {0, 1, 41}}}, {0, 0}, "the load abandoned");

  goOn(Script().key(keys::ctrlZ));
  expectEditScreen(Grid{2}, {0, 0}, "the abandoned load undone");
  goOn(Script().key(keys::ctrlZ));
  expectEditScreen(Grid{}, {0, 0}, "F6 undone");
  EXPECT_EQ(undoableSteps(), 0);
}

}  // namespace
