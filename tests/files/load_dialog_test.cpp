// The load dialog: the placement's limits and outline, where the cells land,
// short and oversized files, the existence test, and a retried step.
#include <gtest/gtest.h>

#include "platform/display/display.h"
#include "sprite/editor_state.h"
#include "support/case_names.h"
#include "support/counted_fault.h"
#include "support/dialog_fixture.h"

namespace {

using caseNames::PrintTo;

// An SPR file of width w and height h whose cell (x, y) holds spriteAt(x, y); with
// `cells` below w * h the file ends early.
int spriteAt(int x, int y) { return (100 + 3 * x + 5 * y) % 256; }

// Writes the header, then the cells column by column, so y runs fastest. With cells at -1 the
// whole sprite stays; otherwise the bytes are cut to the two header bytes plus that many cells. A
// 4 x 4 sprite with 5 cells keeps 7 bytes: the header, all of column 0 and cell (1, 0).
std::vector<std::uint8_t> sprFile(int w, int h, int cells = -1) {
  std::vector<std::uint8_t> bytes = {static_cast<std::uint8_t>(w), static_cast<std::uint8_t>(h)};
  for (int x = 0; x < w; ++x) {
    for (int y = 0; y < h; ++y) bytes.push_back(static_cast<std::uint8_t>(spriteAt(x, y)));
  }
  if (cells >= 0) bytes.resize(static_cast<std::size_t>(2 + cells));
  return bytes;
}

// The grid after loading a w x h sprite (cut to the grid) at (left, top) over the
// start pattern; cells past the file's `cells` bytes read as 0.
SpriteGrid loadedAt(int w, int h, int left, int top, int cells = -1) {
  // The base is the pattern, not the editor's present grid, so the result only fits a load made
  // while the grid still holds that pattern.
  SpriteGrid grid;
  for (int x = 0; x < 32; ++x) {
    for (int y = 0; y < 32; ++y) grid.at(x, y) = static_cast<std::int16_t>(DialogTest::patternAt(x, y));
  }
  for (int x = 0; x < w; ++x) {
    for (int y = 0; y < h; ++y) {
      // Columns or rows past the edge are dropped, never wrapped or scaled.
      if (left + x >= 32 || top + y >= 32) continue;
      // The position in the file uses the full height h, even where rows are cut off: in a 5 x 33
      // sprite column 1 starts at index 33, not 32. With 4 x 4 and 5 cells, (1, 0) has index 4 and
      // is present, while (1, 1) has index 5 and is not.
      const bool present = cells < 0 || h * x + y < cells;
      // A missing cell still overwrites the pattern, with 0.
      grid.at(left + x, top + y) = static_cast<std::int16_t>(present ? spriteAt(x, y) : 0);
    }
  }
  return grid;
}

class LoadDialogTest : public DialogTest {};

struct PlacementCase {
  const char* name;
  int w, h;
  // Both ending keys load the sprite where it stands; Esc does not cancel here.
  Script keys;  // the placement's keys, Return or Esc included
  int left, top;
};

class Placement : public LoadDialogTest, public ::testing::WithParamInterface<PlacementCase> {};

// The file is typed in lower case and without its extension. The whole grid is compared, so a cell
// changed outside the sprite fails the test as well.
TEST_P(Placement, StaysInsideTheGridAndLoadsWhereItEnds) {
  const PlacementCase& c = GetParam();
  writeRootFile("SPRITE.SPR", sprFile(c.w, c.h));
  Script script = Script().key(keys::f3).line("sprite");
  script.then(c.keys);
  run(script);
  EXPECT_TRUE(raisedCodes.empty());
  EXPECT_EQ(editor.spriteGrid.cells, loadedAt(c.w, c.h, c.left, c.top).cells);
  EXPECT_TRUE(screenShowsGrid());
  EXPECT_TRUE(gridLinesShowNoOutline());
}

// The furthest place is 32 less the sprite's size, and 0 for a size of 32 or more: 16 x 8 stops at
// (16, 24). Presses beyond a limit must not be stored up: after 17 Rights, 3 Lefts give 16 - 3 =
// 13, not 14. For 32 x 10, 30 Downs stop at 22 and 4 Ups lead to 18.
INSTANTIATE_TEST_SUITE_P(
    LoadDialog, Placement,
    ::testing::Values(
        PlacementCase{"16 x 8: up and left do nothing at the start", 16, 8,
                      Script().key(keys::up).key(keys::left).key(keys::enter), 0, 0},
        PlacementCase{"16 x 8: at most 16 Rights and 24 Downs", 16, 8,
                      Script().key(keys::right, 17).key(keys::down, 25).key(keys::enter), 16, 24},
        PlacementCase{"16 x 8: back again, ended by Esc", 16, 8,
                      Script().key(keys::right, 17).key(keys::down, 25).key(keys::left, 3).key(keys::up, 2)
                          .key(keys::escape),
                      13, 22},
        PlacementCase{"32 x 10 moves only up and down", 32, 10,
                      Script().key(keys::right, 3).key(keys::down, 30).key(keys::left).key(keys::up, 4)
                          .key(keys::enter),
                      0, 18},
        PlacementCase{"other keys are ignored", 4, 4,
                      Script().key(keys::right).key(keys::space).key(characterKey('x')).key(keys::f3)
                          .key(keys::tab).key(keys::down).key(keys::enter),
                      1, 1},
        PlacementCase{"1 x 1 into the last cell", 1, 1,
                      Script().key(keys::right, 40).key(keys::down, 40).key(keys::enter), 31, 31},
        PlacementCase{"33 x 5 is cut to the grid and cannot move sideways", 33, 5,
                      Script().key(keys::right).key(keys::down, 40).key(keys::left).key(keys::enter), 0, 27},
        PlacementCase{"5 x 33 is cut to the grid and cannot move up or down", 5, 33,
                      Script().key(keys::down).key(keys::right, 2).key(keys::up).key(keys::enter), 2, 0},
        PlacementCase{"32 x 33 cannot move at all", 32, 33,
                      Script().key(keys::right).key(keys::down).key(keys::enter), 0, 0},
        PlacementCase{"255 x 255 cannot move at all", 255, 255,
                      Script().key(keys::right).key(keys::down).key(keys::escape), 0, 0}));

TEST_F(LoadDialogTest, PlacementShowsItsPanelAndTheMovingOutline) {
  writeRootFile("S16.SPR", sprFile(16, 8));
  const SpriteGrid before = editor.spriteGrid;
  run(Script().key(keys::f3).line("s16").key(keys::right, 2).key(keys::down));  // ends while placing
  // A cell is 6 pixels wide and high. At (2, 1) a 16 x 8 sprite spans x from 2 * 6 = 12 to (2 +
  // 16) * 6 = 108 and y from 6 to (1 + 8) * 6 = 54.
  EXPECT_TRUE(gridLinesShowOutline(12, 6, 108, 54));
  EXPECT_EQ(editor.spriteGrid.cells, before.cells);  // nothing is loaded before the place is confirmed
  EXPECT_TRUE(screenShowsGrid());
  const std::vector<std::string> placementPanel = {
      "              ", "    load      ", "              ", " Use cursor   ", " keys to      ", " position     ",
      " where to     ", " load sprite, ", " then press   ", " return.      ",
  };
  for (int i = 0; i < static_cast<int>(placementPanel.size()); ++i) {
    EXPECT_EQ(screenText(6 + i, 26, 14, 8), placementPanel[static_cast<std::size_t>(i)]) << "row " << 6 + i;
  }
  // The panel's text takes rows 6 to 15; the rows below it must be blank, so no text of an earlier
  // panel remains.
  for (int row = 16; row <= 22; ++row) EXPECT_EQ(screenText(row, 26, 14, 8), std::string(14, ' ')) << "row " << row;
}

struct EmptyCase {
  const char* name;
  std::vector<std::uint8_t> bytes;
  int x1, y1, x2, y2;  // the outline after one Right and one Down
};

class EmptySprite : public LoadDialogTest, public ::testing::WithParamInterface<EmptyCase> {};

// Runs the same keys twice, because the outline can only be checked while the placement is still
// waiting, and the unchanged grid only after Return has ended it.
TEST_P(EmptySprite, ChangesNothingButStillIsPlaced) {
  const EmptyCase& c = GetParam();
  writeRootFile("EMPTY.SPR", c.bytes);
  const SpriteGrid before = editor.spriteGrid;
  const Script placing = Script().key(keys::f3).line("EMPTY").key(keys::right).key(keys::down);
  run(placing);  // ends while placing
  EXPECT_TRUE(gridLinesShowOutline(c.x1, c.y1, c.x2, c.y2));
  // The first run stopped in the middle of a load, so its files are dropped before the program
  // runs again.
  abandonOpenFiles();
  run(Script(placing).key(keys::enter));
  EXPECT_TRUE(gridLinesShowNoOutline());
  EXPECT_EQ(editor.spriteGrid.cells, before.cells);
  EXPECT_TRUE(raisedCodes.empty());
}

// The outline starts at (6, 6) and has no extent along a side of 0. Height 3 puts the bottom at (1
// + 3) * 6 = 24, and width 4 puts the right side at (1 + 4) * 6 = 30. The bytes after such a
// header must not reach the grid.
INSTANTIATE_TEST_SUITE_P(LoadDialog, EmptySprite,
                         ::testing::Values(EmptyCase{"an empty file reads as 0 x 0", {}, 6, 6, 6, 6},
                                           EmptyCase{"width 0", {0, 3, 1, 2, 3}, 6, 6, 6, 24},
                                           EmptyCase{"height 0", {4, 0, 1, 2, 3}, 6, 6, 30, 6}));

struct LengthCase {
  const char* name;
  // cells counts the bytes after the header.
  int w, h, cells;
};

class ShortFile : public LoadDialogTest, public ::testing::WithParamInterface<LengthCase> {};

TEST_P(ShortFile, LoadsZerosForTheMissingCells) {
  const LengthCase& c = GetParam();
  writeRootFile("SHORT.SPR", sprFile(c.w, c.h, c.cells));
  const bool whole = c.w == 32 && c.h == 32;  // loads at once, with no placement keys
  Script script = Script().key(keys::f3).line("short");
  // For a 32 x 32 sprite these keys would go to the edit loop, where Return plots a cell and would
  // spoil the comparison.
  if (!whole) script.key(keys::down).key(keys::enter);
  run(script);
  const int top = whole ? 0 : 1;
  EXPECT_EQ(editor.spriteGrid.cells, loadedAt(c.w, c.h, 0, top, c.cells).cells);
  EXPECT_TRUE(raisedCodes.empty());
}

// The 5 cells fill column 0 and (1, 0), leaving 11 zeros; the bare header gives 6 zeros; 512 cells
// are 16 full columns of 32, so the right half becomes 0.
INSTANTIATE_TEST_SUITE_P(LoadDialog, ShortFile,
                         ::testing::Values(LengthCase{"4 x 4 with 5 cells", 4, 4, 5},
                                           LengthCase{"3 x 2 with only its header", 3, 2, 0},
                                           LengthCase{"32 x 32 with half its cells", 32, 32, 512}));

TEST_F(LoadDialogTest, BytesPastTheSpriteAreIgnored) {
  // A 2 x 2 header followed by more bytes: only the first four cells are taken.
  std::vector<std::uint8_t> longer = sprFile(2, 2);
  longer.insert(longer.end(), {9, 9, 9, 9, 9, 9});
  writeRootFile("LONG.SPR", longer);
  run(Script().key(keys::f3).line("long").key(keys::enter));
  EXPECT_EQ(editor.spriteGrid.cells, loadedAt(2, 2, 0, 0).cells);
}

TEST_F(LoadDialogTest, MissingFileRaises53AndCreatesNothing) {
  const SpriteGrid before = editor.spriteGrid;
  run(Script().key(keys::f3).line("nosuch"));
  EXPECT_EQ(raisedCodes, std::vector<int>{53});
  // The existence test opens the file, and that must not leave an empty one behind.
  EXPECT_TRUE(filesInRoot().empty());
  EXPECT_EQ(editor.spriteGrid.cells, before.cells);
}

struct DialogCase {
  const char* name;
  Script keys;
};

class Dialogs : public LoadDialogTest, public ::testing::WithParamInterface<DialogCase> {};

// All three values are moved off their starting ones first, so a dialog that reset them would be
// noticed. The load case presses Right five times, which must move the sprite and not the cursor.
TEST_P(Dialogs, LeaveTheCursorAndTheDrawAttribute) {
  const DialogCase& c = GetParam();
  writeRootFile("SMALL.SPR", sprFile(3, 3));
  // Move the cursor to (2, 1) and step the draw attribute to 3 first.
  Script script = Script().key(keys::right, 2).key(keys::down).key(keys::ctrlRight);
  script.then(c.keys);
  run(script);
  EXPECT_EQ(editor.cursorX, 2);
  EXPECT_EQ(editor.cursorY, 1);
  EXPECT_EQ(editor.drawAttribute, 3);
  EXPECT_TRUE(raisedCodes.empty());
}

INSTANTIATE_TEST_SUITE_P(
    LoadDialog, Dialogs,
    ::testing::Values(
        DialogCase{"load with placement", Script().key(keys::f3).line("small").key(keys::right, 5).key(keys::enter)},
        DialogCase{"save", Script().save(keys::f6, "out", 1, 0, 32, 32)}));

struct LoadFaultCase {
  const char* name;
  FileOperation operation;
  // Counted from 1, separately for each operation: the second open is the one for reading,
  // whatever reads come between.
  int which;
};

class RetriedLoadStep : public LoadDialogTest, public ::testing::WithParamInterface<LoadFaultCase> {};

// A step of the load that fails once and is retried after the error panel showed a
// help page: the placement panel is still the one shown, and the sprite loads.
TEST_P(RetriedLoadStep, StillShowsThePlacementPanel) {
  const LoadFaultCase& c = GetParam();
  writeRootFile("S16.SPR", sprFile(16, 8));
  helpAndRetryAtErrors();
  CountedFault fault{c.operation, c.which, 57};
  setFileFaultHook(faultAt(fault));
  const Script placing = Script().key(keys::f3).line("s16").key(keys::right);
  run(placing);  // ends while placing
  // Exactly one code means the retried step succeeded and the load went on.
  EXPECT_EQ(raisedCodes, std::vector<int>{57});
  EXPECT_EQ(screenText(7, 26, 14, 8), "    load      ");
  EXPECT_EQ(screenText(9, 26, 14, 8), " Use cursor   ");
  EXPECT_EQ(screenText(15, 26, 14, 8), " return.      ");
  // One Right puts the 16 x 8 sprite at (1, 0): right side (1 + 16) * 6 = 102, bottom 8 * 6 = 48.
  EXPECT_TRUE(gridLinesShowOutline(6, 0, 102, 48));

  // The same again to the end: the sprite lands where the placement ended.
  abandonOpenFiles();
  raisedCodes.clear();
  // Starts the fault afresh, so that the same step fails once in the second run too.
  fault = CountedFault{c.operation, c.which, 57};
  const SpriteGrid before = editor.spriteGrid;
  run(Script(placing).key(keys::enter));
  EXPECT_EQ(raisedCodes, std::vector<int>{57});
  // Built from the grid as it stood just before this run, with the sprite one column in, matching
  // the single Right.
  SpriteGrid expected = before;
  for (int x = 0; x < 16; ++x) {
    for (int y = 0; y < 8; ++y) expected.at(1 + x, y) = static_cast<std::int16_t>(spriteAt(x, y));
  }
  EXPECT_EQ(editor.spriteGrid.cells, expected.cells);
}

INSTANTIATE_TEST_SUITE_P(LoadDialog, RetriedLoadStep,
                         ::testing::Values(LoadFaultCase{"the existence test's open", FileOperation::open, 1},
                                           LoadFaultCase{"the open for reading", FileOperation::open, 2},
                                           LoadFaultCase{"the first read", FileOperation::read, 1}));

}  // namespace
