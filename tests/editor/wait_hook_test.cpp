// Tests of the edit loop's wait hook on the headless host.
#include <gtest/gtest.h>

#include "editor_fixture.h"

namespace {

// --- The wait hook ---------------------------------------------------------------

// What the wait hook saw at each call: the cursor's column, and whether the save
// dialog's outline stood on the grid (its top-right corner, (192, 0), is 15 then).
struct HookCall {
  int cursorX;
  bool inSaveDialog;
};
std::vector<HookCall> hookCalls;
bool noteHookCall() {
  hookCalls.push_back({editor.cursorX, pixelAt(192, 0) == 15});
  return false;
}

// Changes cell (0, 0) to 77 on its first call, as a page restoring a drawing does.
bool changeCornerOnce() {
  if (!hookCalls.empty()) return false;
  hookCalls.push_back({editor.cursorX, false});
  editor.spriteGrid.at(0, 0) = 77;
  drawCell(0, 0);
  return true;
}

class WaitHookTest : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    hookCalls.clear();
  }
  void TearDown() override {
    setEditLoopWaitHook(nullptr);
    EditorTest::TearDown();
  }
};

// The hook runs before every key the edit loop waits for, seeing the grid as each
// key left it, and never while a dialog waits for its keys.
TEST_F(WaitHookTest, RunsWheneverTheEditLoopWaitsAndOnlyThen) {
  setEditLoopWaitHook(noteHookCall);
  setUpAndRun({script::key(keys::right), script::key(keys::f2), script::key(keys::left),
               script::key(keys::down), script::key(keys::escape), script::key(keys::right)});
  std::vector<int> columns;
  for (const HookCall& call : hookCalls) {
    EXPECT_FALSE(call.inSaveDialog);
    if (columns.empty() || columns.back() != call.cursorX) columns.push_back(call.cursorX);
  }
  EXPECT_EQ(columns, (std::vector<int>{0, 1, 2}));
}

// A hook that changes the grid ends the pass without a key: the next pass shows the
// cursor marker over the new cell and the readout of its attribute.
TEST_F(WaitHookTest, AChangedGridGetsAFreshPass) {
  setEditLoopWaitHook(changeCornerOnce);
  setUpAndRun({});
  EXPECT_EQ(hookCalls.size(), 1u);
  EXPECT_EQ(editor.spriteGrid.at(0, 0), 77);
  EXPECT_EQ(cellReadout(), " 77  ");
  EXPECT_EQ(pixelAt(3, 3), 8) << "the marker is drawn over the changed cell";
  EXPECT_EQ(pixelAt(1, 1), 77);
  EXPECT_EQ(editor.cursorX, 0);
}

}  // namespace
