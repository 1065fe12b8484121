// The undo history through its own calls: what one step is, the order of undo and
// redo, and the byte bound that drops the oldest steps.
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>

#include "platform/display/display.h"
#include "platform/errors/errors.h"
#include "sprite/editor_state.h"
#include "sprite/undo_history.h"
#include "support/headless_test.h"
#include "support/recorded_errors.h"

namespace {

// Drives the undo history by writing editor.spriteGrid directly while a step is open, then checks
// the step and byte counts, the grid and the screen after undo and redo. A step is opened by
// beginUndoStep, by an UndoStep scope or by a named hold; they share one open step, so a test can
// nest and mix them. The grid helpers draw nothing themselves, so pixels are looked at only after
// an undo or redo, which must have redrawn the cells it wrote.
class UndoHistory : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    setErrorHandler(failAtError);
    setGraphicsMode();  // undo and redo draw the cells they write
  }

  static void setCell(int x, int y, int value) { editor.spriteGrid.at(x, y) = static_cast<std::int16_t>(value); }
  static void fillGrid(int value) {
    for (std::int16_t& cell : editor.spriteGrid.cells) cell = static_cast<std::int16_t>(value);
  }
  // Every cell, its preview pixel and a pixel of its square.
  static bool gridIs(int value) {
    for (int y = 0; y < 32; ++y) {
      for (int x = 0; x < 32; ++x) {
        // One sample per square is enough here: for x = 31 that is preview column 226 and square
        // column 187, the first column inside the grid line at 186.
        if (editor.spriteGrid.at(x, y) != value || pixelAt(195 + x, 1 + y) != value ||
            pixelAt(6 * x + 1, 6 * y + 1) != value) {
          return false;
        }
      }
    }
    return true;
  }
};

TEST_F(UndoHistory, WritesBetweenBeginAndEndAreOneStep) {
  editor.cursorX = 7;
  editor.cursorY = 3;
  beginUndoStep();
  // Cells (0, 5) to (31, 5) take 40 to 71, which is why the redo below looks for 71 at x = 31.
  for (int x = 0; x < 32; ++x) setCell(x, 5, 40 + x);
  beginUndoStep();  // joins the open step
  setCell(0, 0, 9);
  endUndoStep();
  EXPECT_EQ(undoableSteps(), 0) << "nothing is recorded until the outer end";
  // Moved after the inner end but before the outer one, so the step opens with the cursor at 7 and
  // closes with it at 20.
  editor.cursorX = 20;
  endUndoStep();
  ASSERT_EQ(undoableSteps(), 1);
  // Row 5 gives 32 changed cells and (0, 0) one more, all of them zero before: 33 in one step.
  EXPECT_EQ(undoHistoryBytes(), undoBytesPerStep + 33 * undoBytesPerCell);

  ASSERT_TRUE(undo());
  EXPECT_TRUE(gridIs(0));
  EXPECT_EQ(pixelAt(195 + 31, 1 + 5), 0) << "the preview is redrawn";
  EXPECT_EQ(editor.cursorX, 7);
  EXPECT_EQ(editor.cursorY, 3);
  ASSERT_TRUE(redo());
  EXPECT_EQ(editor.spriteGrid.at(31, 5), 71);
  EXPECT_EQ(editor.spriteGrid.at(0, 0), 9);
  EXPECT_EQ(pixelAt(195 + 31, 1 + 5), 71);
  EXPECT_EQ(pixelAt(6 * 31 + 1, 6 * 5 + 1), 71) << "the grid cell is redrawn";
  EXPECT_EQ(editor.cursorX, 20) << "redo leaves the cursor where the step closed";
  EXPECT_EQ(editor.cursorY, 3);
}

TEST_F(UndoHistory, AStepKeepsEachCellsFirstAndLastValueAndNothingThatCameBack) {
  // Written outside a step: it is not recorded, and 6 becomes the value that undo must bring back.
  setCell(4, 4, 6);
  {
    const UndoStep step;
    setCell(4, 4, 7);
    setCell(4, 4, 8);
    setCell(9, 9, 1);
    setCell(9, 9, 0);  // back to what it was: not a change
  }
  ASSERT_EQ(undoableSteps(), 1);
  // Four writes to two cells count as one changed cell, (4, 4) from 6 to 8.
  EXPECT_EQ(undoHistoryBytes(), undoBytesPerStep + undoBytesPerCell);
  undo();
  EXPECT_EQ(editor.spriteGrid.at(4, 4), 6);
  redo();
  EXPECT_EQ(editor.spriteGrid.at(4, 4), 8);

  { const UndoStep unchanged; setCell(4, 4, 8); }
  EXPECT_EQ(undoableSteps(), 1) << "a step that changed no cell is no step";
}

TEST_F(UndoHistory, AScopeLeftByAnExceptionRecordsWhatItWrote) {
  try {
    const UndoStep step;
    setCell(1, 1, 30);
    setCell(2, 1, 31);
    // Unwinding destroys `step`, and that closes it, so both cells belong to one recorded step.
    throw std::runtime_error("abandoned half-way");
  } catch (const std::runtime_error&) {
  }
  ASSERT_EQ(undoableSteps(), 1);
  undo();
  EXPECT_EQ(editor.spriteGrid.at(1, 1), 0);
  EXPECT_EQ(editor.spriteGrid.at(2, 1), 0);
}

TEST_F(UndoHistory, HoldsKeepTheStepOpenUntilTheLastIsReleased) {
  holdUndoStep(StepHold::shiftKey);
  setCell(0, 0, 2);
  holdUndoStep(StepHold::altRun);
  { const UndoStep key; setCell(1, 0, 3); }
  holdUndoStep(StepHold::shiftKey);  // held again: nothing new
  // One release ends a hold that was taken twice. The altRun hold is still there, so the next
  // write joins the same step.
  releaseUndoStep(StepHold::shiftKey);
  setCell(2, 0, 4);
  EXPECT_EQ(undoableSteps(), 0);
  releaseUndoStep(StepHold::altRun);
  releaseUndoStep(StepHold::altRun);  // released again: nothing new
  ASSERT_EQ(undoableSteps(), 1);
  undo();
  EXPECT_TRUE(gridIs(0));
}

TEST_F(UndoHistory, UndoWhileAStepIsOpenClosesItFirst) {
  { const UndoStep first; setCell(0, 0, 5); }
  holdUndoStep(StepHold::shiftKey);
  setCell(1, 0, 6);
  ASSERT_TRUE(undo());  // the held step so far becomes a step, and is undone
  EXPECT_EQ(editor.spriteGrid.at(1, 0), 0);
  EXPECT_EQ(editor.spriteGrid.at(0, 0), 5);
  // The shiftKey hold outlasts the undo, so this write needs no new hold; the release records it
  // as the second step beside `first`.
  setCell(2, 0, 7);
  releaseUndoStep(StepHold::shiftKey);
  EXPECT_EQ(redoableSteps(), 0) << "what the step wrote after the undo is a new step";
  ASSERT_EQ(undoableSteps(), 2);
  undo();
  EXPECT_EQ(editor.spriteGrid.at(2, 0), 0);
  undo();
  EXPECT_TRUE(gridIs(0));
}

TEST_F(UndoHistory, StepsAreUndoneNewestFirstAndRedoneInOrder) {
  for (int value = 1; value <= 3; ++value) {
    const UndoStep step;
    setCell(value, 0, value);
    // Each step rewrites (0, 0) and also marks a cell of its own, so (0, 0) tells which step was
    // last in force and (value, 0) whether that step stands.
    setCell(0, 0, value);
  }
  ASSERT_TRUE(undo());
  EXPECT_EQ(editor.spriteGrid.at(0, 0), 2);
  EXPECT_EQ(editor.spriteGrid.at(3, 0), 0);
  ASSERT_TRUE(undo());
  ASSERT_TRUE(undo());
  EXPECT_TRUE(gridIs(0));
  EXPECT_FALSE(undo()) << "nothing more to undo";
  EXPECT_TRUE(gridIs(0));
  ASSERT_TRUE(redo());
  ASSERT_TRUE(redo());
  EXPECT_EQ(editor.spriteGrid.at(0, 0), 2);
  EXPECT_EQ(editor.spriteGrid.at(2, 0), 2);
  EXPECT_EQ(editor.spriteGrid.at(3, 0), 0);
  ASSERT_TRUE(redo());
  EXPECT_FALSE(redo()) << "nothing more to redo";
  EXPECT_EQ(editor.spriteGrid.at(0, 0), 3);
  EXPECT_EQ(undoableSteps(), 3);
}

TEST_F(UndoHistory, TenThousandOneCellStepsAreKept) {
  constexpr int steps = 10000;
  for (int i = 0; i < steps; ++i) {
    const UndoStep step;
    // Each step must change its cell to count. The values run from 1 to 255, never 0, and a cell
    // comes round again after 1024 steps, when the value has moved on by 1024 % 255 = 4.
    setCell(i % 32, (i / 32) % 32, 1 + i % 255);
  }
  ASSERT_EQ(undoableSteps(), steps);
  EXPECT_EQ(undoHistoryBytes(), steps * (undoBytesPerStep + undoBytesPerCell));
  int undone = 0;
  while (undo()) ++undone;
  EXPECT_EQ(undone, steps);
  EXPECT_TRUE(gridIs(0));
}

TEST_F(UndoHistory, BeyondTheBoundTheOldestStepsGo) {
  // Steps of every cell: the bound holds this many of them, and no more.
  constexpr std::size_t fullStep = undoBytesPerStep + 32 * 32 * undoBytesPerCell;
  // The division rounds down, so `kept` is the number of whole steps that fit; the 300 further
  // ones push out the oldest.
  constexpr int kept = static_cast<int>(undoHistoryBound / fullStep);
  constexpr int made = kept + 300;
  const auto valueOfStep = [](int i) { return 1 + i % 250; };  // each differs from the one before
  for (int i = 0; i < made; ++i) {
    const UndoStep step;
    fillGrid(valueOfStep(i));
    ASSERT_LE(undoHistoryBytes(), undoHistoryBound);
  }
  EXPECT_EQ(undoableSteps(), kept);
  EXPECT_EQ(undoHistoryBytes(), static_cast<std::size_t>(kept) * fullStep);

  ASSERT_TRUE(undo());
  EXPECT_TRUE(gridIs(valueOfStep(made - 2))) << "the newest steps are whole";
  while (undo()) {
  }
  // Undo stops at what the last dropped step left. made - kept - 1 is 299, so every cell holds 1 +
  // 299 % 250 = 50, not the 0 of the empty grid.
  EXPECT_TRUE(gridIs(valueOfStep(made - kept - 1))) << "the steps before the kept ones are gone";

  // Redo comes back through all of them, and a new step after some undos drops the rest.
  int redone = 0;
  while (redo()) ++redone;
  EXPECT_EQ(redone, kept);
  EXPECT_TRUE(gridIs(valueOfStep(made - 1)));
  undo();
  undo();
  { const UndoStep step; setCell(0, 0, 255); }
  EXPECT_EQ(redoableSteps(), 0);
  // Two undos leave kept - 2 steps and the new one adds one. Its value 255 lies outside the fills'
  // 1 to 250, so it is sure to be a change.
  EXPECT_EQ(undoableSteps(), kept - 1);
}

}  // namespace
