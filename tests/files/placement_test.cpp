// What the sprite files give the program's host: a sprite placed into the grid as
// the load dialog places a file's cells, and whether the grid holds changes that no
// completed save or load has.
#include <gtest/gtest.h>

#include <ostream>
#include <utility>
#include <vector>

#include "files/filed_grid.h"
#include "files/load_dialog.h"
#include "sprite/edit_screen.h"
#include "sprite/editor_state.h"
#include "sprite/undo_history.h"
#include "support/case_names.h"
#include "support/counted_fault.h"
#include "support/dialog_fixture.h"

namespace {

using caseNames::PrintTo;

int spriteAt(int x, int y) { return (50 + 7 * x + 3 * y) % 256; }

SpriteCells sprite(int w, int h) {
  SpriteCells cells(w, h);
  for (int x = 0; x < w; ++x) {
    for (int y = 0; y < h; ++y) cells.at(x, y) = static_cast<std::uint8_t>(spriteAt(x, y));
  }
  return cells;
}

std::vector<std::uint8_t> sprFile(const SpriteCells& cells) {
  std::vector<std::uint8_t> bytes = {static_cast<std::uint8_t>(cells.width), static_cast<std::uint8_t>(cells.height)};
  for (int x = 0; x < cells.width; ++x) {
    for (int y = 0; y < cells.height; ++y) bytes.push_back(cells.at(x, y));
  }
  return bytes;
}

std::vector<std::pair<int, int>> drawn;
void recordCell(int x, int y) { drawn.emplace_back(x, y); }

class PlacementTest : public DialogTest {
 protected:
  void TearDown() override {
    setDrawCellObserver(nullptr);
    DialogTest::TearDown();
  }
};

// The same cells at the same place give the same grid and screen, whether a file
// was loaded through the dialog or the sprite placed directly.
struct SameAsLoadCase {
  const char* name;
  int w, h;
  Script placement;  // the dialog's keys after the name
  int left, top;
};

class SameAsLoad : public PlacementTest, public ::testing::WithParamInterface<SameAsLoadCase> {};

TEST_P(SameAsLoad, PlacesASpriteAsTheLoadDialogDoes) {
  const SameAsLoadCase& c = GetParam();
  writeRootFile("SPRITE.SPR", sprFile(sprite(c.w, c.h)));
  run(Script().key(keys::f3).line("sprite").then(c.placement));
  const SpriteGrid loaded = editor.spriteGrid;

  // The grid as it was before the load, then the same sprite placed directly.
  ASSERT_TRUE(undo());
  ASSERT_NE(editor.spriteGrid.cells, loaded.cells);
  placeSprite(sprite(c.w, c.h), c.left, c.top);
  EXPECT_EQ(editor.spriteGrid.cells, loaded.cells);
  EXPECT_TRUE(screenShowsGrid());
}

INSTANTIATE_TEST_SUITE_P(
    Placement, SameAsLoad,
    ::testing::Values(SameAsLoadCase{"3 x 2 at the corner", 3, 2, Script().key(keys::enter), 0, 0},
                      SameAsLoadCase{"5 x 4 at the far corner", 5, 4,
                                     Script().key(keys::right, 27).key(keys::down, 28).key(keys::enter), 27, 28},
                      SameAsLoadCase{"the whole grid", 32, 32, Script(), 0, 0}));

// A placement is one undo step, as a load's placement is: undone, every cell is back
// and the cursor where it stood; redone, the sprite is there again.
TEST_F(PlacementTest, APlacementIsOneUndoStep) {
  setUpEditScreen();
  editor.cursorX = 9;
  editor.cursorY = 4;
  const SpriteGrid before = editor.spriteGrid;
  placeSprite(sprite(32, 32), 0, 0);
  const SpriteGrid placed = editor.spriteGrid;
  ASSERT_NE(placed.cells, before.cells);
  editor.cursorX = 20;

  ASSERT_TRUE(undo());
  EXPECT_EQ(editor.spriteGrid.cells, before.cells);
  EXPECT_EQ(editor.cursorX, 9);
  EXPECT_EQ(editor.cursorY, 4);
  EXPECT_TRUE(screenShowsGrid());
  EXPECT_FALSE(undo()) << "the placement was more than one step";

  ASSERT_TRUE(redo());
  EXPECT_EQ(editor.spriteGrid.cells, placed.cells);
  EXPECT_TRUE(screenShowsGrid());
}

// Cells land column by column, each drawn as it lands; those beyond the grid are
// dropped and every other cell keeps its value.
TEST_F(PlacementTest, CellsLandColumnByColumnAndStayInsideTheGrid) {
  setUpEditScreen();
  drawn.clear();
  setDrawCellObserver(recordCell);
  placeSprite(sprite(2, 3), 4, 5);
  EXPECT_EQ(drawn, (std::vector<std::pair<int, int>>{{4, 5}, {4, 6}, {4, 7}, {5, 5}, {5, 6}, {5, 7}}));

  drawn.clear();
  placeSprite(sprite(4, 4), 30, 29);
  EXPECT_EQ(drawn, (std::vector<std::pair<int, int>>{{30, 29}, {30, 30}, {30, 31}, {31, 29}, {31, 30}, {31, 31}}));
  for (int x = 0; x < gridSize; ++x) {
    for (int y = 0; y < gridSize; ++y) {
      int want = patternAt(x, y);
      if (x >= 4 && x < 6 && y >= 5 && y < 8) want = spriteAt(x - 4, y - 5);
      if (x >= 30 && y >= 29) want = spriteAt(x - 30, y - 29);
      EXPECT_EQ(editor.spriteGrid.at(x, y), want) << x << "," << y;
    }
  }
  EXPECT_TRUE(screenShowsGrid());
}

// The grid counts as changed until a save or a load runs to its end, and again
// after the next change; one that fails on the way leaves it changed.
TEST_F(PlacementTest, ChangedUntilASaveOrLoadCompletes) {
  EXPECT_TRUE(gridChangedSinceFiled()) << "the fixture's pattern is no file's";
  run(Script().save(keys::f6, "whole"));
  EXPECT_FALSE(gridChangedSinceFiled()) << "after F6";
  run(Script().key(keys::space));
  EXPECT_TRUE(gridChangedSinceFiled()) << "after a cell was plotted";
  run(Script().key(keys::f3).line("whole"));
  EXPECT_FALSE(gridChangedSinceFiled()) << "after F3";
  run(Script().key(keys::right).key(keys::space));
  EXPECT_TRUE(gridChangedSinceFiled());
  run(Script().save(keys::f5, "part.bas"));
  EXPECT_FALSE(gridChangedSinceFiled()) << "after F5";

  run(Script().key(keys::down).key(keys::space));
  CountedFault fullDisk{FileOperation::write, 1, 61};
  setFileFaultHook(faultAt(fullDisk));
  run(Script().save(keys::f6, "full"));
  setFileFaultHook({});
  abandonOpenFiles();  // as going back to edit mode does
  EXPECT_TRUE(gridChangedSinceFiled()) << "after a save that failed";
  run(Script().key(keys::f3).line("missing"));
  EXPECT_TRUE(gridChangedSinceFiled()) << "after a load that failed";
}

// A save or a load counts only when its file could rebuild the grid: loaded at its
// place onto an empty grid, it gives the grid as it stands. A cell drawn at (5, 5)
// outside a saved or loaded rectangle stays unsaved.
struct RebuildCase {
  const char* name;
  Script steps;
  bool changed;  // afterwards
};

class KeptOnlyWhenAFileRebuildsIt : public PlacementTest, public ::testing::WithParamInterface<RebuildCase> {};

TEST_P(KeptOnlyWhenAFileRebuildsIt, AfterTheSaveOrLoad) {
  const RebuildCase& c = GetParam();
  writeRootFile("DOT.SPR", std::vector<std::uint8_t>{1, 1, 7});
  writeRootFile("WHOLE.SPR", sprFile(sprite(32, 32)));
  editor.spriteGrid = {};
  paint({{5, 5, 9}});
  ASSERT_TRUE(gridChangedSinceFiled());
  run(c.steps);
  EXPECT_EQ(gridChangedSinceFiled(), c.changed);
}

INSTANTIATE_TEST_SUITE_P(
    Placement, KeptOnlyWhenAFileRebuildsIt,
    ::testing::Values(
        RebuildCase{"a 1 x 32 column beside the cell saved as SPR", Script().save(keys::f6, "column", 0, 0, 1, 32), true},
        RebuildCase{"the same column as a merge file", Script().save(keys::f5, "column.bas", 0, 0, 1, 32), true},
        RebuildCase{"the cell alone saved", Script().save(keys::f6, "cell", 5, 5, 6, 6), false},
        RebuildCase{"a whole save, then a column", Script().save(keys::f6, "all").save(keys::f6, "column", 0, 0, 1, 32),
                    false},
        RebuildCase{"a 1 x 1 sprite loaded at the corner", Script().key(keys::f3).line("dot").key(keys::enter), true},
        RebuildCase{"a 1 x 1 sprite loaded over the cell",
                    Script().key(keys::f3).line("dot").key(keys::right, 5).key(keys::down, 5).key(keys::enter), false},
        RebuildCase{"a whole-grid sprite loaded", Script().key(keys::f3).line("whole"), false}));


}  // namespace
