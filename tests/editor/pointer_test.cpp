// The pointer in the edit loop, the whole program on the headless host: presses and
// drags on the grid (its corners, the grid lines, a fast drag, the secondary button,
// a drag that leaves the grid), the colour bar's swatches at both ends with the draw
// attribute at 0 and 255, the direction indicator, the wheel, and presses while a
// dialog waits; each compared with the expected grid, preview, readouts, draw
// attribute and undo history.
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "editor/edit_loop.h"
#include "editor/pointer_actions.h"
#include "platform/display/display.h"
#include "platform/pointer/pointer.h"
#include "sprite/edit_screen.h"
#include "sprite/editor_state.h"
#include "sprite/undo_history.h"
#include "support/case_names.h"
#include "support/program_run.h"

namespace {

using caseNames::PrintTo;

constexpr int readoutInk = 8;
constexpr PointerButton secondary = PointerButton::secondary;

using Cells = std::set<std::pair<int, int>>;

// A pixel inside cell (x, y): its centre.
int centre(int cell) { return 6 * cell + 3; }

// The grid expected: `ink` in the cells listed, `base` everywhere else.
struct Grid {
  int base = 0;
  Cells inked = {};
  int ink = 2;
  int at(int x, int y) const { return inked.count({x, y}) != 0 ? ink : base; }
};

Cells row(int y, int fromX, int toX) {
  Cells cells;
  for (int x = fromX; x <= toX; ++x) cells.emplace(x, y);
  return cells;
}

Cells diagonal() {
  Cells cells;
  for (int i = 0; i < gridSize; ++i) cells.emplace(i, i);
  return cells;
}

// A number as the readouts print it, in five columns.
std::string numberText(int value) {
  std::string text = " " + std::to_string(value) + " ";
  return text + std::string(5 - text.size(), ' ');
}

std::string positionText(int x, int y) {
  std::string text(9, ' ');
  const std::string xs = "X=" + std::to_string(x + 1), ys = "Y=" + std::to_string(y + 1);
  text.replace(0, xs.size(), xs);
  text.replace(5, ys.size(), ys);
  return text;
}

int swatchShown(int swatch) { return pixelAt(10 * swatch + 4, 196); }

struct PointerCase {
  const char* name;
  Script script;  // from the program's start: draw attribute 2, cursor (0, 0), grid 0
  Grid grid;
  std::pair<int, int> cursor;
  int drawAttribute;
  int undoSteps;
  AltDirection direction = AltDirection::down;
};

class PointerActions : public ProgramRun, public ::testing::WithParamInterface<PointerCase> {};

// The edit screen as the pass after the script's last event leaves it: every cell's
// square and preview pixel, the cursor with its marker and readouts, the draw
// attribute with its readout and colour bar, the direction and the undo history.
TEST_P(PointerActions, LeaveTheEditScreenAsExpected) {
  const PointerCase& c = GetParam();
  ASSERT_EQ(run(c.script), std::nullopt);
  std::ostringstream wrong;
  int wrongCells = 0;
  for (int y = 0; y < gridSize; ++y) {
    for (int x = 0; x < gridSize; ++x) {
      const int want = c.grid.at(x, y);
      // A cell's corner pixel: the cursor marker never covers it.
      if (editor.spriteGrid.at(x, y) != want || pixelAt(195 + x, 1 + y) != want || pixelAt(6 * x + 1, 6 * y + 1) != want) {
        if (++wrongCells <= 5)
          wrong << " (" << x << "," << y << ") holds " << editor.spriteGrid.at(x, y) << ", previewed "
                << int{pixelAt(195 + x, 1 + y)} << ", drawn " << int{pixelAt(6 * x + 1, 6 * y + 1)} << ";";
      }
    }
  }
  EXPECT_EQ(wrongCells, 0) << wrong.str();
  const auto [cx, cy] = c.cursor;
  EXPECT_EQ(editor.cursorX, cx);
  EXPECT_EQ(editor.cursorY, cy);
  EXPECT_EQ(pixelAt(6 * cx + 3, 6 * cy + 3), 8) << "the marker on the cursor's cell";
  EXPECT_EQ(screenText(2, 30, 9, readoutInk), positionText(cx, cy));
  EXPECT_EQ(screenText(4, 32, 5, readoutInk), numberText(c.grid.at(cx, cy)));
  EXPECT_EQ(editor.drawAttribute, c.drawAttribute);
  EXPECT_EQ(screenText(24, 28, 5, readoutInk), numberText(c.drawAttribute));
  EXPECT_EQ(swatchShown(20), c.drawAttribute);
  EXPECT_EQ(swatchShown(0), (c.drawAttribute + 236) % 256);
  EXPECT_EQ(editor.altDirection, c.direction);
  EXPECT_EQ(undoableSteps(), c.undoSteps);
}

// Ctrl+Left from the start's 2 to 0, and on to 255.
Script attributeZero() { return Script().key(keys::ctrlLeft, 2); }
Script attribute255() { return Script().key(keys::ctrlLeft, 3); }

INSTANTIATE_TEST_SUITE_P(
    Cases, PointerActions,
    ::testing::Values(
        PointerCase{"TopLeftCell", Script().click(1, 1), {0, {{0, 0}}}, {0, 0}, 2, 1},
        PointerCase{"TopRightCell", Script().click(191, 5), {0, {{31, 0}}}, {31, 0}, 2, 1},
        PointerCase{"BottomLeftCell", Script().click(1, 187), {0, {{0, 31}}}, {0, 31}, 2, 1},
        PointerCase{"BottomRightCell", Script().click(191, 191), {0, {{31, 31}}}, {31, 31}, 2, 1},
        // The grid lines above and to the left of a cell are the cell's.
        PointerCase{"GridCorner", Script().click(0, 0), {0, {{0, 0}}}, {0, 0}, 2, 1},
        PointerCase{"GridLineCrossing", Script().click(6, 6), {0, {{1, 1}}}, {1, 1}, 2, 1},
        PointerCase{"VerticalGridLine", Script().click(18, 20), {0, {{3, 3}}}, {3, 3}, 2, 1},
        PointerCase{"HorizontalGridLine", Script().click(100, 12), {0, {{16, 2}}}, {16, 2}, 2, 1},
        // Beside the grid (the gap before the preview) and on the preview: nothing.
        PointerCase{"BesideTheGrid", Script().click(192, 100), {}, {0, 0}, 2, 0},
        PointerCase{"OnThePreview", Script().click(200, 10), {}, {0, 0}, 2, 0},
        PointerCase{"EachClickAStep", Script().click(centre(4), centre(5)).click(centre(9), centre(5)),
                    {0, {{4, 5}, {9, 5}}}, {9, 5}, 2, 2},
        // Two samples far apart: every cell between them, as one step.
        PointerCase{"FastDiagonalDrag", Script().drag({{1, 1}, {191, 191}}), {0, diagonal()}, {31, 31}, 2, 1},
        PointerCase{"FastRowDrag", Script().drag({{centre(2), centre(5)}, {centre(29), centre(5)}}),
                    {0, row(5, 2, 29)}, {29, 5}, 2, 1},
        // Out past the right edge and back: the cells crossed on the way, the cursor
        // on the last cell of the grid the drag reached.
        PointerCase{"DragLeavesTheGrid",
                    Script().drag({{centre(28), centre(3)}, {250, centre(3)}, {centre(25), centre(3)}}),
                    {0, row(3, 25, 31)}, {25, 3}, 2, 1},
        PointerCase{"SecondaryErases", Script().key(keys::f6).click(100, 100, secondary), {2, {{16, 16}}, 0},
                    {16, 16}, 2, 2},
        PointerCase{"SecondaryDragErases",
                    Script().key(keys::f6).drag({{centre(0), centre(7)}, {centre(31), centre(7)}}, secondary),
                    {2, row(7, 0, 31), 0}, {31, 7}, 2, 2},
        // A press of the other button while one drags changes nothing.
        PointerCase{"OtherButtonDuringADrag",
                    Script()
                        .pointer(script::pointerPress(centre(1), centre(1)))
                        .pointer(script::pointerPress(centre(5), centre(5), secondary))
                        .pointer(script::pointerMove(centre(3), centre(1)))
                        .pointer(script::pointerRelease(centre(3), centre(1))),
                    {0, row(1, 1, 3)}, {3, 1}, 2, 1},
        // Moves with nothing held draw nothing; the marker stays on the keyboard's cursor.
        PointerCase{"Hovering",
                    Script().key(keys::right).pointer(script::pointerMove(centre(9), centre(9), PointerButton::none)),
                    {}, {1, 0}, 2, 0},
        // The bar's swatch i shows the draw attribute - 20 + i.
        PointerCase{"FirstSwatchFrom0", attributeZero().click(5, 196), {}, {0, 0}, 236, 0},
        PointerCase{"LastSwatchFrom0", attributeZero().click(315, 196), {}, {0, 0}, 11, 0},
        PointerCase{"FirstSwatchFrom255", attribute255().click(0, 193), {}, {0, 0}, 235, 0},
        PointerCase{"LastSwatchFrom255", attribute255().click(319, 199), {}, {0, 0}, 10, 0},
        PointerCase{"PointedSwatch", Script().click(205, 196), {}, {0, 0}, 2, 0},
        PointerCase{"SwatchWithSecondary", Script().click(5, 196, secondary), {}, {0, 0}, 2, 0},
        PointerCase{"SwatchThenPlot", Script().click(215, 196).click(centre(2), centre(2)), {0, {{2, 2}}, 3},
                    {2, 2}, 3, 1},
        // Just above the bar: the background.
        PointerCase{"AboveTheBar", Script().click(5, 192), {}, {0, 0}, 2, 0},
        PointerCase{"Indicator", Script().click(306, 186), {}, {0, 0}, 2, 0, AltDirection::up},
        PointerCase{"IndicatorTwice", Script().click(302, 182).click(311, 190), {}, {0, 0}, 2, 0},
        PointerCase{"BesideTheIndicator", Script().click(301, 186).click(312, 186), {}, {0, 0}, 2, 0},
        PointerCase{"WheelAway", Script().wheel(3), {}, {0, 0}, 5, 0},
        PointerCase{"WheelTowards", Script().wheel(-3), {}, {0, 0}, 255, 0},
        PointerCase{"WheelPastTheTop", attribute255().wheel(1), {}, {0, 0}, 0, 0},
        // The draw attribute the wheel chose is what a key and a click plot.
        PointerCase{"WheelThenPlot", Script().wheel(8).key(keys::space).click(centre(4), centre(0)),
                    {0, {{0, 0}, {4, 0}}, 10}, {4, 0}, 10, 2},
        // Presses while the save dialog waits (its first and second stage and the name
        // prompt) draw nothing and answer nothing; the dialog goes on with its keys.
        PointerCase{"PressesWhileTheSaveDialogWaits",
                    Script()
                        .key(keys::f2)
                        .click(centre(5), centre(5))
                        .click(306, 186)
                        .key(keys::enter)
                        .click(centre(6), centre(6))
                        .wheel(2)
                        .key(keys::escape),
                    {}, {0, 0}, 2, 0},
        // A drag begun before F2 ends at the dialog: the button still held after it
        // draws nothing until it is pressed anew.
        PointerCase{"DragAcrossTheSaveDialog",
                    Script()
                        .pointer(script::pointerPress(centre(1), centre(1)))
                        .key(keys::f2)
                        .pointer(script::pointerMove(centre(4), centre(1)))
                        .key(keys::escape)
                        .pointer(script::pointerMove(centre(8), centre(1)))
                        .pointer(script::pointerRelease(centre(8), centre(1))),
                    {0, {{1, 1}}}, {1, 1}, 2, 1},
        // The error panel (no such file to load): a click neither answers it nor draws
        // once Return has gone back to editing.
        PointerCase{"ClickAtTheErrorPanel",
                    Script().key(keys::f3).line("NOPE").click(centre(3), centre(3)).key(keys::enter), {}, {0, 0}, 2,
                    0},
        // The quit question: a click does not answer it; the key after it does.
        PointerCase{"ClickAtTheQuitQuestion",
                    Script().key(keys::escape).click(centre(3), centre(3)).key(keys::space), {}, {0, 0}, 2, 0}));

// One press, drag and release is one step: Ctrl+Z takes all its cells back and the
// cursor to where it stood before the press; Ctrl+Y puts them back.
TEST_F(ProgramRun, ADragIsOneUndoStep) {
  const Script drawn = Script().key(keys::right).drag({{centre(2), centre(4)}, {centre(12), centre(4)}, {centre(12), centre(9)}});
  ASSERT_EQ(run(Script(drawn).key(keys::ctrlZ)), std::nullopt);
  for (int y = 0; y < gridSize; ++y)
    for (int x = 0; x < gridSize; ++x) ASSERT_EQ(editor.spriteGrid.at(x, y), 0) << x << "," << y;
  EXPECT_EQ(editor.cursorX, 1);
  EXPECT_EQ(editor.cursorY, 0);
  EXPECT_EQ(undoableSteps(), 0);
  EXPECT_EQ(redoableSteps(), 1);

  startAgain();
  ASSERT_EQ(run(Script(drawn).key(keys::ctrlZ).key(keys::ctrlY)), std::nullopt);
  Cells expected = row(4, 2, 12);
  for (int y = 4; y <= 9; ++y) expected.emplace(12, y);
  for (int y = 0; y < gridSize; ++y)
    for (int x = 0; x < gridSize; ++x)
      EXPECT_EQ(editor.spriteGrid.at(x, y), expected.count({x, y}) != 0 ? 2 : 0) << x << "," << y;
  EXPECT_EQ(editor.cursorX, 12);
  EXPECT_EQ(editor.cursorY, 9);
}

// A key that writes the grid while the button is held (a sprite tool, F5, F6) is a
// step of its own, as it is when pressed between drags: the first Ctrl+Z takes back
// the key's change alone, leaving the three cells the drag drew before it, and the
// second takes those. Ctrl+Right during the drag writes nothing and splits nothing:
// the key draws with 3 (f fills the drag's cells, c replaces them).
TEST_F(ProgramRun, AKeyDuringADragIsAStepOfItsOwn) {
  const Cells drawn = row(1, 1, 3);
  for (const KeyCode& key : {keys::letterF, keys::letterC, keys::letterH, keys::letterV, keys::letterR,
                             keys::letterL, keys::letterW, keys::letterA, keys::letterS, keys::letterD, keys::f5,
                             keys::f6}) {
    SCOPED_TRACE(::testing::PrintToString(key));
    startAgain();
    const Script during = Script()
                              .pointer(script::pointerPress(centre(1), centre(1)))
                              .pointer(script::pointerMove(centre(3), centre(1)))
                              .key(keys::ctrlRight)
                              .key(key)
                              .pointer(script::pointerRelease(centre(3), centre(1)));
    ASSERT_EQ(run(Script(during).key(keys::ctrlZ)), std::nullopt);
    for (int y = 0; y < gridSize; ++y)
      for (int x = 0; x < gridSize; ++x)
        ASSERT_EQ(editor.spriteGrid.at(x, y), drawn.count({x, y}) != 0 ? 2 : 0) << x << "," << y;
    EXPECT_EQ(undoableSteps(), 1);
    EXPECT_EQ(redoableSteps(), 1);
  }
}

// The drag goes on after such a key as a step of its own; keys and wheel turns that
// write nothing (an arrow, Ctrl+Right, the wheel) leave the drag one step.
TEST_F(ProgramRun, ADragGoesOnAfterAKeyAsANewStep) {
  ASSERT_EQ(run(Script()
                    .pointer(script::pointerPress(centre(1), centre(1)))
                    .pointer(script::pointerMove(centre(3), centre(1)))
                    .key(keys::letterH)
                    .pointer(script::pointerMove(centre(3), centre(3)))
                    .pointer(script::pointerRelease(centre(3), centre(3)))
                    .key(keys::ctrlZ)),
            std::nullopt);
  // The mirrored row: cells 28..30 of row 1 (31 - x); (3, 2) and (3, 3) taken back.
  for (int y = 0; y < gridSize; ++y)
    for (int x = 0; x < gridSize; ++x)
      ASSERT_EQ(editor.spriteGrid.at(x, y), y == 1 && x >= 28 && x <= 30 ? 2 : 0) << x << "," << y;
  EXPECT_EQ(undoableSteps(), 2);

  startAgain();
  ASSERT_EQ(run(Script()
                    .pointer(script::pointerPress(centre(1), centre(1)))
                    .pointer(script::pointerMove(centre(3), centre(1)))
                    .key(keys::right)
                    .key(keys::ctrlRight)
                    .wheel(1)
                    .pointer(script::pointerMove(centre(6), centre(1)))
                    .pointer(script::pointerRelease(centre(6), centre(1)))),
            std::nullopt);
  EXPECT_EQ(undoableSteps(), 1);
  EXPECT_EQ(editor.spriteGrid.at(3, 1), 2);
  EXPECT_EQ(editor.spriteGrid.at(4, 1), 4);
}

// However fast the drag, the line it leaves has no gap: from (0, 0) to (31, 10), each
// column holds one cell, the rows never fall back and never skip one.
TEST_F(ProgramRun, ASlantedDragLeavesNoGap) {
  ASSERT_EQ(run(Script().drag({{centre(0), centre(0)}, {centre(31), centre(10)}})), std::nullopt);
  int previousRow = 0;
  for (int x = 0; x < gridSize; ++x) {
    std::vector<int> rows;
    for (int y = 0; y < gridSize; ++y)
      if (editor.spriteGrid.at(x, y) == 2) rows.push_back(y);
    ASSERT_EQ(rows.size(), 1u) << "column " << x;
    EXPECT_GE(rows[0], previousRow) << "column " << x;
    EXPECT_LE(rows[0], previousRow + 1) << "column " << x;
    previousRow = rows[0];
  }
  EXPECT_EQ(previousRow, 10);
  EXPECT_EQ(editor.spriteGrid.at(0, 0), 2);
}

// The indicator's press is F7: the direction turns and its two tones sound.
TEST_F(ProgramRun, TheIndicatorSoundsF7sTones) {
  ASSERT_EQ(run(Script().click(306, 186)), std::nullopt);
  ASSERT_EQ(host_.tones.size(), 2u);
  EXPECT_EQ(host_.tones[0].frequency, 1500);
  EXPECT_EQ(host_.tones[1].frequency, 1000);
  // Row 185 of the arrow pointing right runs from x 302 to 310, of the one pointing
  // left from 303 to 311.
  EXPECT_EQ(pixelAt(302, 185), 0);
  EXPECT_EQ(pixelAt(311, 185), 8);
}

// A click on the grid while the name prompt waits neither draws nor types: the file
// holds the cell the click before F2 drew, under the name typed.
TEST_F(ProgramRun, AClickAtTheNamePromptIsNotSaved) {
  ASSERT_EQ(run(Script()
                    .click(centre(0), centre(1))
                    .key(keys::f2)
                    .key(keys::enter)
                    .key(keys::f6)
                    .click(centre(5), centre(5))
                    .line("A")),
            std::nullopt);
  std::string expected = {32, 32};
  expected.append(32 * 32, '\0');
  expected[2 + 1] = 2;  // column 0, row 1
  EXPECT_EQ(readFile("A.SPR"), expected);
  EXPECT_EQ(editor.spriteGrid.at(5, 5), 0);
}

// The mapping of a picture pixel to what it shows, at the edges of each target.
TEST(PointerTargets, EdgesOfEachTarget) {
  using Kind = PointerTarget::Kind;
  struct Case {
    int x, y;
    Kind kind;
    int a, b;
  };
  const Case cases[] = {
      {0, 0, Kind::cell, 0, 0},       {5, 5, Kind::cell, 0, 0},         {6, 5, Kind::cell, 1, 0},
      {191, 191, Kind::cell, 31, 31}, {192, 0, Kind::nothing, 0, 0},    {0, 192, Kind::nothing, 0, 0},
      {-1, 0, Kind::nothing, 0, 0},   {0, 193, Kind::swatch, 0, 0},     {9, 199, Kind::swatch, 0, 0},
      {10, 193, Kind::swatch, 1, 0},  {319, 199, Kind::swatch, 31, 0},  {320, 196, Kind::nothing, 0, 0},
      {0, 200, Kind::nothing, 0, 0},  {302, 182, Kind::indicator, 0, 0}, {311, 190, Kind::indicator, 0, 0},
      {301, 182, Kind::nothing, 0, 0}, {302, 191, Kind::nothing, 0, 0}, {205, 186, Kind::nothing, 0, 0},
  };
  for (const Case& c : cases) {
    const PointerTarget t = pointerTargetAt(c.x, c.y);
    EXPECT_EQ(t.kind, c.kind) << c.x << "," << c.y;
    if (t.kind == Kind::cell || t.kind == Kind::swatch) {
      EXPECT_EQ(t.x, c.a) << c.x << "," << c.y;
    }
    if (t.kind == Kind::cell) {
      EXPECT_EQ(t.y, c.b) << c.x << "," << c.y;
    }
  }
}

}  // namespace
