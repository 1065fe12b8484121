// Tests of the edit loop (the shift polling and the key table) on the headless host.
#include <gtest/gtest.h>

#include "editor_fixture.h"
#include "support/case_names.h"

namespace {

using caseNames::PrintTo;

// --- The edit loop ------------------------------------------------------------

struct CursorCase {
  // The generator lambda at the end of each suite turns this into the test's name, so it must be
  // unique in its suite and made of letters, digits and underscores, as GoogleTest demands.
  const char* name;
  std::vector<ScriptStep> keys;
  // Expected cursor cell, counted from 0 and up to 31; the readout on the screen counts from 1, so
  // x = 31 shows as X=32.
  int x, y;
};

class CursorKeys : public EditorTest, public ::testing::WithParamInterface<CursorCase> {};

// Plays the case's keys from the state a set-up leaves, cursor on (0, 0), and compares where the
// cursor ends up.
TEST_P(CursorKeys, MoveTheCursorWithinTheGrid) {
  const CursorCase& c = GetParam();
  setUpAndRun(c.keys);
  EXPECT_EQ(editor.cursorX, c.x);
  EXPECT_EQ(editor.cursorY, c.y);
  // Moving must not plot: the grid starts out empty and no case presses a plotting key, so a cell
  // other than 0 means that a cursor key wrote to the sprite.
  for (int i = 0; i < 1024; ++i) EXPECT_EQ(editor.spriteGrid.cells[static_cast<std::size_t>(i)], 0) << "cell " << i;
}

// The edge cases press more often than the grid has room for. From column 0, 31 presses of Right
// reach column 31 and the other two of the 33 must be absorbed, neither wrapping to 0 nor running
// past the row. End and Home keep the row, Page Up and Page Down keep the column: End, Down, Home
// gives (0, 1).
INSTANTIATE_TEST_SUITE_P(
    Edges, CursorKeys,
    ::testing::Values(
        CursorCase{"RightAndDown", {script::key(keys::right), script::key(keys::down)}, 1, 1},
        CursorCase{"RightStopsAtColumn31", concat({repeat(keys::right, 33)}), 31, 0},
        CursorCase{"LeftStopsAtColumn0", {script::key(keys::left)}, 0, 0},
        CursorCase{"UpStopsAtRow0", {script::key(keys::up)}, 0, 0},
        CursorCase{"DownStopsAtRow31", concat({repeat(keys::down, 32)}), 0, 31},
        CursorCase{"EndThenRight", {script::key(keys::end), script::key(keys::right)}, 31, 0},
        CursorCase{"PageDownThenDown", {script::key(keys::pageDown), script::key(keys::down)}, 0, 31},
        CursorCase{"PageUp", {script::key(keys::pageDown), script::key(keys::right), script::key(keys::pageUp)}, 1, 0},
        CursorCase{"Home", {script::key(keys::end), script::key(keys::down), script::key(keys::home)}, 0, 1},
        CursorCase{"LeftFromTheRightEdge", {script::key(keys::end), script::key(keys::left)}, 30, 0},
        CursorCase{"UpFromTheBottom", {script::key(keys::pageDown), script::key(keys::up)}, 0, 30}),
    [](const ::testing::TestParamInfo<CursorCase>& c) { return std::string(c.param.name); });

struct AttributeCase {
  const char* name;
  std::vector<ScriptStep> keys;
  int attribute;
  // Exactly five characters, as attributeReadout() reads them: a blank, the number, then blanks up
  // to the full width. The padding is part of the check, since it wipes digits left from a longer
  // number.
  const char* readout;
};

class AttributeKeys : public EditorTest, public ::testing::WithParamInterface<AttributeCase> {};

// The bar and the readout are updated at different moments, so both are compared: swatch 20 stands
// for the draw attribute, and the readout is text that a later pass writes.
TEST_P(AttributeKeys, StepTheDrawAttributeAndTheBarAtOnce) {
  const AttributeCase& c = GetParam();
  setUpAndRun(c.keys);
  EXPECT_EQ(editor.drawAttribute, c.attribute);
  EXPECT_EQ(swatchAttribute(20), c.attribute);
  // The readout follows on the next pass: the one that found the script used up.
  EXPECT_EQ(attributeReadout(), c.readout);
}

// Every case counts from 2, the attribute a set-up leaves. Three times Ctrl+Left goes 2, 1, 0,
// 255, and one Ctrl+Right from there gives 0 again, so the value wraps in both directions. Eight
// times Ctrl+Right gives 10, the step from one digit to two.
INSTANTIATE_TEST_SUITE_P(
    Wraps, AttributeKeys,
    ::testing::Values(AttributeCase{"CtrlRight", {script::key(keys::ctrlRight)}, 3, " 3   "},
                      AttributeCase{"CtrlLeft", {script::key(keys::ctrlLeft)}, 1, " 1   "},
                      AttributeCase{"CtrlLeftFrom0Gives255", repeat(keys::ctrlLeft, 3), 255, " 255 "},
                      AttributeCase{"CtrlRightFrom255Gives0",
                                    concat({repeat(keys::ctrlLeft, 3), repeat(keys::ctrlRight, 1)}), 0, " 0   "},
                      AttributeCase{"CtrlRightTo10", repeat(keys::ctrlRight, 8), 10, " 10  "}),
    [](const ::testing::TestParamInfo<AttributeCase>& c) { return std::string(c.param.name); });

// Drives the loop pass by pass, since runLoop would go on to the pass that brings the readout up
// to date and so hide the delay.
TEST_F(EditorTest, TheAttributeReadoutFollowsOnTheNextPass) {
  setUpEditScreen();
  host_.setScript({script::key(keys::ctrlRight)});
  runEditPass();  // carries out Ctrl+Right
  EXPECT_EQ(swatchAttribute(20), 3) << "the bar at once";
  EXPECT_EQ(attributeReadout(), " 2   ") << "the readout not yet";
  // This pass writes the readout before it asks for a key and finds the script used up, so the new
  // text is on the screen although the pass ends in ScriptEnded.
  try {
    runEditPass();
  } catch (const ScriptEnded&) {
  }
  EXPECT_EQ(attributeReadout(), " 3   ");
}

// The attribute is stepped before each plot, 2 to 3 and then 3 to 4, so the two cells show which
// key wrote which value.
TEST_F(EditorTest, SpaceAndReturnPlotTheDrawAttribute) {
  setUpAndRun({script::key(keys::ctrlRight), script::key(keys::space), script::key(keys::right),
               script::key(keys::ctrlRight), script::key(keys::enter)});
  EXPECT_EQ(editor.spriteGrid.at(0, 0), 3);
  EXPECT_EQ(editor.spriteGrid.at(1, 0), 4);
  // The full square can be compared because the cursor has moved on to (1, 0) and taken the marker
  // with it.
  EXPECT_TRUE(boxIs(1, 1, 5, 5, 3));
  EXPECT_EQ(pixelAt(195, 1), 3);
  // The preview has one pixel per cell, starting at (195, 1), so cell (1, 0) is pixel (196, 1).
  EXPECT_EQ(pixelAt(196, 1), 4);
  EXPECT_EQ(cellReadout(), " 4   ");
}

// The 200 is put into the grid before the set-up, which keeps the sprite, so Tab finds it after
// two steps to the right.
TEST_F(EditorTest, TabTakesTheAttributeOfTheCellUnderTheCursor) {
  editor.spriteGrid.at(2, 0) = 200;
  setUpAndRun({script::key(keys::right), script::key(keys::right), script::key(keys::tab)});
  EXPECT_EQ(editor.drawAttribute, 200);
  EXPECT_EQ(swatchAttribute(20), 200);
  // The bar is laid out around swatch 20, so swatch 0 lies twenty lower: 200 - 20 = 180.
  EXPECT_EQ(swatchAttribute(0), 180);
}

// The cursor is first moved to (1, 1), away from the edges, so that a stray step in any of the
// four directions would change the position instead of being stopped by the border.
TEST_F(EditorTest, KeysOutsideTheTableChangeNothing) {
  setUpAndRun({script::key(keys::right), script::key(keys::down)});
  for (const KeyCode& key : {characterKey('b'), characterKey('5'), characterKey(8), extendedKey(62),
                             extendedKey(66), keys::insert, keys::del, keys::ctrlEnd, extendedKey(0)}) {
    // One run per key, with the whole state compared after it, so that two keys whose effects
    // cancel each other out cannot slip through.
    runLoop({script::key(key)});
    EXPECT_EQ(editor.cursorX, 1);
    EXPECT_EQ(editor.cursorY, 1);
    EXPECT_EQ(editor.drawAttribute, 2);
    EXPECT_EQ(sidePanel.helpPage, 1);
    EXPECT_EQ(editor.altDirection, AltDirection::down);
    // ASSERT instead of EXPECT, to end the test at the first changed cell and not report up to
    // 1024 of them for each key.
    for (int i = 0; i < 1024; ++i) ASSERT_EQ(editor.spriteGrid.cells[static_cast<std::size_t>(i)], 0);
  }
  // F7 makes itself heard with two tones; an unbound key must stay silent as well as leave the
  // state alone.
  EXPECT_TRUE(host_.tones.empty());
}

// The table is searched from its first row on: a key bound twice would leave its
// second row without effect.
TEST(KeyTable, BindsEachKeyOnce) {
  const std::vector<KeyCode> keys = boundKeys();
  // With an empty table the loops below would compare nothing and the test would pass.
  ASSERT_FALSE(keys.empty());
  for (std::size_t i = 0; i < keys.size(); ++i) {
    // Starting at i + 1 compares each pair once and keeps a row from being compared with itself.
    for (std::size_t j = i + 1; j < keys.size(); ++j) {
      EXPECT_NE(keys[i], keys[j]) << "rows " << i + 1 << " and " << j + 1 << " bind the same key";
    }
  }
}

// ALT-drawing: `before` runs with ALT released, then ALT goes down for `withAlt`;
// the state is checked while ALT is held and again after it is released.
struct AltCase {
  const char* name;
  std::vector<ScriptStep> before;
  std::vector<ScriptStep> withAlt;
  std::vector<std::array<int, 3>> cells;  // x, y, attribute; every other cell 0
  int x, y;
  // Draw attribute after the last step of `withAlt`, one step on for each cell drawn: three cells
  // from 10 downwards leave 7.
  int attributeHeld;
  // Draw attribute once ALT is up again: the one the last poll without ALT saw, or the unchanged
  // one if nothing was drawn.
  int attributeReleased;
};

class AltDraw : public EditorTest, public ::testing::WithParamInterface<AltCase> {};

TEST_P(AltDraw, StepsTheAttributeAndRestoresItOnRelease) {
  const AltCase& c = GetParam();
  std::vector<ScriptStep> steps = c.before;
  // The user lets go of the other keys before ALT goes down: one poll finds ALT
  // released with the attribute that `before` left.
  if (!steps.empty()) steps.push_back(script::idle());
  // One poll with ALT down and no key yet. With an empty `before` this is the very first poll, so
  // no attribute has been noted with ALT up, which is what the case HeldAtTheFirstPollRestores0 is
  // about: it starts at 2 and ends at 0.
  steps.push_back(script::shift(shiftBits::alt, 1));
  steps.insert(steps.end(), c.withAlt.begin(), c.withAlt.end());
  setUpAndRun(steps);

  // Starts as all zeros and takes the listed cells row by row, cell (x, y) at y * 32 + x, so that
  // a cell drawn by mistake is found as well as a missing one.
  std::array<int, 1024> expected{};
  for (const auto& cell : c.cells) expected[static_cast<std::size_t>(cell[1] * 32 + cell[0])] = cell[2];
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      const int want = expected[static_cast<std::size_t>(y * 32 + x)];
      EXPECT_EQ(editor.spriteGrid.at(x, y), want) << "cell " << x << "," << y;
      EXPECT_EQ(pixelAt(195 + x, 1 + y), want) << "preview " << x << "," << y;
    }
  }
  EXPECT_EQ(editor.cursorX, c.x);
  EXPECT_EQ(editor.cursorY, c.y);
  // Checked before the release below, which replaces this value.
  EXPECT_EQ(editor.drawAttribute, c.attributeHeld);
  EXPECT_EQ(swatchAttribute(20), c.attributeHeld);

  // A single poll with no shift key down is enough for the loop to notice the release and put the
  // attribute back.
  runLoop({script::shift(0, 1)});
  EXPECT_EQ(editor.drawAttribute, c.attributeReleased);
  EXPECT_EQ(swatchAttribute(20), c.attributeReleased) << "the bar follows at once";
  EXPECT_FALSE(editor.altDrew);
  // Released again with nothing drawn: the attribute stays.
  runLoop({script::key(keys::ctrlRight), script::shift(0, 1)});
  // Ctrl+Right adds one to the restored value and the second release must not undo it. The
  // remainder covers the case restored to 255, where the step gives 0.
  EXPECT_EQ(editor.drawAttribute, (c.attributeReleased + 1) % 256);
}

// A move plots the cell being left, steps the attribute and then stands on the next cell.
// UpAndLeftFromTheFarCorner writes 2 at (31, 31), goes up, writes 1 at (31, 30), goes left and
// holds 0 on (30, 30). UpFrom255Gives0 presses F7 first to count upwards: 255, then 0, then 1
// held. DownFrom0Gives255 lists no cells because the value it plots is 0, the same as an empty
// cell. Moves blocked by an edge neither plot nor step.
INSTANTIATE_TEST_SUITE_P(
    Runs, AltDraw,
    ::testing::Values(
        AltCase{"ThreeRightFrom10Down", repeat(keys::ctrlRight, 8), repeat(keys::altRight, 3),
                {{0, 0, 10}, {1, 0, 9}, {2, 0, 8}}, 3, 0, 7, 10},
        AltCase{"HeldAtTheFirstPollRestores0", {}, {script::key(keys::altRight)}, {{0, 0, 2}}, 1, 0, 1, 0},
        AltCase{"RightAtColumn31DoesNothing", {script::key(keys::end)}, {script::key(keys::altRight)}, {}, 31, 0, 2, 2},
        AltCase{"LeftAtColumn0DoesNothing", {}, {script::key(keys::altLeft)}, {}, 0, 0, 2, 2},
        AltCase{"UpAtRow0DoesNothing", {}, {script::key(keys::altUp)}, {}, 0, 0, 2, 2},
        AltCase{"DownAtRow31DoesNothing", {script::key(keys::pageDown)}, {script::key(keys::altDown)}, {}, 0, 31, 2, 2},
        AltCase{"UpAndLeftFromTheFarCorner", {script::key(keys::end), script::key(keys::pageDown)},
                {script::key(keys::altUp), script::key(keys::altLeft)}, {{31, 31, 2}, {31, 30, 1}}, 30, 30, 0, 2},
        AltCase{"DownFrom0Gives255", repeat(keys::ctrlLeft, 2), {script::key(keys::altDown)}, {}, 0, 1, 255, 0},
        AltCase{"UpFrom255Gives0", concat({repeat(keys::ctrlLeft, 3), {script::key(keys::f7)}}),
                {script::key(keys::altRight), script::key(keys::altRight)}, {{0, 0, 255}, {1, 0, 0}}, 2, 0, 1, 255}),
    [](const ::testing::TestParamInfo<AltCase>& c) { return std::string(c.param.name); });

TEST_F(EditorTest, ReleasingAltShowsTheRestoredAttributeOnTheNextPass) {
  // Eight steps from 2 give 10; the idle poll lets the loop note that 10 before ALT goes down, and
  // three drawn cells bring it to 7.
  setUpAndRun(concat({repeat(keys::ctrlRight, 8), {script::idle(), script::shift(shiftBits::alt, 1)},
                      repeat(keys::altRight, 3)}));
  EXPECT_EQ(attributeReadout(), " 7   ");
  runLoop({script::shift(0, 1)});
  EXPECT_EQ(swatchAttribute(20), 10);
  EXPECT_EQ(attributeReadout(), " 7   ") << "the readout waits for the next pass";
  // The key serves to give the loop another pass, which writes the restored 10.
  runLoop({script::key(characterKey('x'))});
  EXPECT_EQ(attributeReadout(), " 10  ");
}

TEST_F(EditorTest, BothShiftKeysHeldPlot) {
  // The 9 tells the outcomes apart: an untouched cell would still be 9, an erased one 0, a plotted
  // one 3. With both keys down, left shift has to win.
  editor.spriteGrid.at(0, 0) = 9;
  setUpAndRun({script::key(keys::ctrlRight), script::shift(shiftBits::leftShift | shiftBits::rightShift, 1)});
  EXPECT_EQ(editor.spriteGrid.at(0, 0), 3);
}

TEST_F(EditorTest, RightShiftHeldErases) {
  editor.spriteGrid.at(0, 0) = 9;
  setUpAndRun({script::shift(shiftBits::rightShift, 1)});
  EXPECT_EQ(editor.spriteGrid.at(0, 0), 0);
  // The cursor still stands on this cell, yet all 25 pixels must be 0: the erased cell is painted
  // over the plus sign, and the script runs out before a marker is drawn again.
  EXPECT_TRUE(boxIs(1, 1, 5, 5, 0));
  EXPECT_EQ(pixelAt(195, 1), 0);
}

TEST_F(EditorTest, LeftShiftHeldKeepsPlottingWithNoKey) {
  // The attribute changes while left shift stays held: the cell takes the new one
  // on the next pass although no plotting key was pressed.
  setUpAndRun({script::shift(shiftBits::leftShift, 1), script::key(keys::ctrlRight),
               script::shift(shiftBits::leftShift, 3)});
  EXPECT_EQ(editor.spriteGrid.at(0, 0), 3);
  EXPECT_EQ(pixelAt(195, 1), 3);
  // The three polls at the end of the script give the loop passes after the change, so both
  // readouts have caught up.
  EXPECT_EQ(cellReadout(), " 3   ");
  EXPECT_EQ(attributeReadout(), " 3   ");
}

TEST_F(EditorTest, ShiftWithTheArrowsDrawsAndErasesLines) {
  // Each poll with the key held plots the cell under the cursor: (0, 0), then (1, 0) after the
  // first Right. The second Right reaches (2, 0), but the next poll finds the key up.
  setUpAndRun({script::shift(shiftBits::leftShift, 1), script::key(keys::right),
               script::shift(shiftBits::leftShift, 1), script::key(keys::right),
               script::shift(0, 1)});
  EXPECT_EQ(editor.spriteGrid.at(0, 0), 2);
  EXPECT_EQ(editor.spriteGrid.at(1, 0), 2);
  EXPECT_EQ(editor.spriteGrid.at(2, 0), 0) << "the cell moved onto is written only on the next pass";
  EXPECT_EQ(editor.cursorX, 2);

  // The same pattern with right shift: (0, 0) is erased, Right moves on to (1, 0), and the release
  // comes before that cell is touched, so it keeps its 2.
  runLoop({script::key(keys::home), script::shift(shiftBits::rightShift, 1), script::key(keys::right),
           script::shift(0, 1)});
  EXPECT_EQ(editor.spriteGrid.at(0, 0), 0);
  EXPECT_EQ(editor.spriteGrid.at(1, 0), 2);
}

// Every cell drawCell draws, with the host's timed waits (the paced ones) before it.
struct DrawnCell {
  // The wait count is a running total read at the moment of drawing, so equal counts in two
  // entries mean that no timed wait lay between them.
  int x, y, timedWaitsBefore;
};
std::vector<DrawnCell> pacedCells;
// The observer is a plain function that is handed the cell alone, so it reaches the host through
// this pointer. It must be set before the observer is installed, as the pointer is used without a
// check.
const HeadlessHost* observedHost = nullptr;
void recordCellAndWaits(int x, int y) { pacedCells.push_back({x, y, observedHost->timedEventWaits}); }

TEST_F(EditorTest, WithLeftShiftHeldTheCellMovedOntoIsPlottedWithNoWaitAfterTheKey) {
  // Left Shift stays held while Right goes down three times, each coming while the
  // loop waits out a refresh. The pass after each key plots the cell the cursor moved
  // onto at once: between the marker's removal from the cell left (right after the
  // key is taken) and the plot of the new one, the host waits no refresh.
  pacedCells.clear();
  observedHost = &host_;
  setUpEditScreen();
  // Installed after the set-up, which draws all 1024 cells itself; otherwise the search below
  // would find those draws and not the plots.
  setDrawCellObserver(recordCellAndWaits);
  runLoop(concat({{script::shift(shiftBits::leftShift, 3)},
                  {script::key(keys::right), script::shift(shiftBits::leftShift, 3)},
                  {script::key(keys::right), script::shift(shiftBits::leftShift, 3)},
                  {script::key(keys::right), script::shift(shiftBits::leftShift, 3)}}));
  // The observer reads a host that belongs to this test's fixture, so it is taken out while the
  // fixture still exists.
  setDrawCellObserver(nullptr);
  for (int x = 0; x <= 3; ++x) EXPECT_EQ(editor.spriteGrid.at(x, 0), 2) << "cell " << x;
  EXPECT_EQ(editor.cursorX, 3);
  for (int x = 1; x <= 3; ++x) {
    // The first time cell x is drawn is its plot, and the entry just before it is the cell being
    // left, redrawn without its marker.
    const auto onto = std::find_if(pacedCells.begin(), pacedCells.end(),
                                   [x](const DrawnCell& c) { return c.x == x && c.y == 0; });
    ASSERT_NE(onto, pacedCells.end()) << "cell " << x << " never drawn";
    // std::prev below needs an entry before this one.
    ASSERT_NE(onto, pacedCells.begin());
    const DrawnCell& left = *std::prev(onto);
    EXPECT_EQ(left.x, x - 1) << "the marker leaves the cell before the cursor moves";
    EXPECT_EQ(onto->timedWaitsBefore, left.timedWaitsBefore) << "a refresh waited before plotting cell " << x;
  }
  EXPECT_GE(host_.timedEventWaits, 6) << "passes that follow no key stay paced";
  EXPECT_EQ(host_.eventWaits, 0);
}

struct FillCase {
  const char* name;
  KeyCode key;
  int value;
};

class FillKeys : public EditorTest, public ::testing::WithParamInterface<FillCase> {};

TEST_P(FillKeys, WriteEveryCellColumnAfterColumnAndHomeTheCursor) {
  const FillCase& c = GetParam();
  // A cell that already holds something, away from the cursor's path, shows that the fill replaces
  // old contents and does not depend on the grid being empty.
  editor.spriteGrid.at(4, 9) = 77;
  setUpEditScreen();
  setDrawCellObserver(recordCell);
  // Three steps from 2 make the attribute 5, the value F6 must write, and the cursor goes to (1,
  // 1) so that its return to (0, 0) can be seen.
  runLoop({script::key(keys::ctrlRight), script::key(keys::ctrlRight), script::key(keys::ctrlRight),
           script::key(keys::right), script::key(keys::down), script::key(c.key)});
  setDrawCellObserver(nullptr);
  EXPECT_EQ(editor.cursorX, 0);
  EXPECT_EQ(editor.cursorY, 0);
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      ASSERT_EQ(editor.spriteGrid.at(x, y), c.value) << "cell " << x << "," << y;
      ASSERT_EQ(pixelAt(195 + x, 1 + y), c.value) << "preview " << x << "," << y;
      if (x == 0 && y == 0) continue;  // the marker stands on the cursor's cell
      ASSERT_TRUE(boxIs(6 * x + 1, 6 * y + 1, 6 * x + 5, 6 * y + 5, c.value)) << "cell " << x << "," << y;
    }
  }
  // The last 1024 cells drawn are the fill's, in column order.
  ASSERT_GE(drawnCells.size(), 1024u);
  // The marker's moves also draw cells, so the list is read from its end. This also requires that
  // nothing is drawn through drawCell after the fill.
  const std::size_t first = drawnCells.size() - 1024;
  for (int i = 0; i < 1024; ++i) {
    // i / 32 is the column and i % 32 the row: call 33 must be cell (1, 1).
    ASSERT_EQ(drawnCells[first + static_cast<std::size_t>(i)], std::make_pair(i / 32, i % 32)) << "call " << i;
  }
  EXPECT_EQ(positionReadout(), "X=1  Y=1 ");
}

INSTANTIATE_TEST_SUITE_P(Keys, FillKeys,
                         ::testing::Values(FillCase{"F5Clears", keys::f5, 0},
                                           FillCase{"F6FillsWithTheDrawAttribute", keys::f6, 5}),
                         [](const ::testing::TestParamInfo<FillCase>& c) { return std::string(c.param.name); });

TEST_F(EditorTest, F7TogglesTheDirectionWithTwoTones) {
  setUpAndRun({script::key(keys::f7)});
  EXPECT_EQ(editor.altDirection, AltDirection::up);
  ASSERT_EQ(host_.tones.size(), 2u);
  EXPECT_EQ(host_.tones[0].frequency, 1500);
  // Half of 1/18.2 second is about 27.5 ms; the tolerance of half a millisecond allows for
  // rounding.
  EXPECT_NEAR(host_.tones[0].seconds, 0.5 / 18.2, 0.0005);
  EXPECT_EQ(host_.tones[1].frequency, 1000);
  EXPECT_NEAR(host_.tones[1].seconds, 0.5 / 18.2, 0.0005);
  // Pointing right the stem starts at x 302 and the tip is (311, 186); pointing
  // left the stem ends at x 311 and the tip is (302, 186).
  EXPECT_EQ(pixelAt(311, 186), 0) << "pointing right";
  // Row 184 tells the two directions apart. Pointing right, the arrow covers x 302 to 309 there,
  // which leaves 311 in the background's 8; pointing left it covers 304 to 311, which leaves 302.
  EXPECT_EQ(pixelAt(311, 184), 8);
  EXPECT_EQ(pixelAt(302, 184), 0);

  runLoop({script::key(keys::f7)});
  EXPECT_EQ(editor.altDirection, AltDirection::down);
  // The host keeps the tones of both runs, two for each press.
  EXPECT_EQ(host_.tones.size(), 4u);
  EXPECT_EQ(pixelAt(302, 186), 0) << "pointing left again";
  EXPECT_EQ(pixelAt(302, 184), 8);
  EXPECT_EQ(pixelAt(311, 184), 0);
}

TEST_F(EditorTest, F1ShowsTheNextHelpPage) {
  setUpEditScreen();
  // Five presses for four pages, so that the list passes the end and shows page 1 following page
  // 4.
  const char* lastRows[] = {"2of4 F1=More..", "3of4 F1=More..", "4of4 F1=More..", "1of4 F1=More..",
                            "2of4 F1=More.."};
  for (const char* lastRow : lastRows) {
    runLoop({script::key(keys::f1)});
    EXPECT_EQ(panelRow(16), lastRow);
  }
  // The fifth press left page 2 on the panel; a row from its body shows that the text changed
  // along with the last line.
  EXPECT_EQ(panelRow(1), " Hold CTRL    ");
}

struct CancelCase {
  const char* name;
  // Steps played while the quit question waits; each of these must count as a refusal.
  std::vector<ScriptStep> answer;
};

class QuitCancelled : public EditorTest, public ::testing::WithParamInterface<CancelCase> {};

TEST_P(QuitCancelled, GoesBackToEditingOnHelpPageOne) {
  // F1 first puts page 2 on the panel, so page one afterwards proves that the cancel redrew it and
  // did not just leave the old page standing.
  std::vector<ScriptStep> steps = {script::key(keys::f1), script::key(keys::escape)};
  steps.insert(steps.end(), GetParam().answer.begin(), GetParam().answer.end());
  setUpAndRun(steps);
  EXPECT_EQ(panelRow(0), "  Varnoke v1  ");
  EXPECT_EQ(panelRow(16), "1of4 F1=More..");
  EXPECT_EQ(sidePanel.helpPage, 1);
  // The answer is used up: it does not act as an editing key.
  EXPECT_EQ(editor.cursorX, 0);
  // In the edit loop the Space answer would have plotted a 2 here.
  EXPECT_EQ(editor.spriteGrid.at(0, 0), 0);
  runLoop({script::key(keys::f1)});
  // Counting starts again from page 1; had the page from before the question been kept, this press
  // would show page 3.
  EXPECT_EQ(panelRow(16), "2of4 F1=More..");
}

INSTANTIATE_TEST_SUITE_P(
    Answers, QuitCancelled,
    ::testing::Values(CancelCase{"ShiftAlone", {script::keyDown(), script::idle()}},
                      CancelCase{"RightArrow", {script::key(keys::right)}},
                      CancelCase{"Space", {script::key(keys::space)}},
                      CancelCase{"EscAgain", {script::key(keys::escape)}}),
    [](const ::testing::TestParamInfo<CancelCase>& c) { return std::string(c.param.name); });

TEST_F(EditorTest, EscThenReturnShowsTheExitTextAndEnds) {
  // The status comes out of the ProgramEnd exception. The helper returns -1 and records a failure
  // if the loop outlives the script instead.
  EXPECT_EQ(setUpAndRunToEnd({script::key(keys::escape), script::key(keys::enter)}), 0);
  EXPECT_EQ(screenMode(), ScreenMode::text);
  const auto& text = textScreen();
  EXPECT_EQ(std::string(text.begin(), text.begin() + 56),
            "VARNOKE version 1.00       Date last modified: 16FEB1991");
  // The text screen is one run of characters with 80 to a row, so index 80 is the start of the
  // second row.
  EXPECT_EQ(std::string(text.begin() + 80, text.begin() + 100), std::string(20, '~'));
}

// The close button asks the quit question in the edit loop, as Esc does.
TEST_F(EditorTest, TheCloseButtonAsksTheQuitQuestion) {
  // The script ends while the question waits for its answer, which leaves the quit panel on the
  // screen to be read.
  setUpAndRun({script::key(keys::space), script::closeRequest()});
  EXPECT_EQ(panelRow(1), "    quit      ");
  EXPECT_EQ(panelRow(3), " Press RETURN ");
  EXPECT_EQ(editor.spriteGrid.at(0, 0), 2) << "the sprite is kept";

  // The first run was broken off inside the question, so the screen is set up anew and the button
  // pressed again, this time with Return to confirm.
  EXPECT_EQ(setUpAndRunToEnd({script::closeRequest(), script::key(keys::enter)}), 0);
  EXPECT_EQ(screenMode(), ScreenMode::text);
}

// Anywhere else the close button does nothing: the dialog or the panel stays until
// its own key, and back in the edit loop no question comes that the user did not
// ask for.
struct IgnoredCloseCase {
  const char* name;
  std::vector<ScriptStep> steps;
};

class CloseButtonIgnored : public EditorTest, public ::testing::WithParamInterface<IgnoredCloseCase> {};

// Had the close request been kept for later, the idle polls at the end of each script would let
// the edit loop raise the quit question, and the panel would not show help page one.
TEST_P(CloseButtonIgnored, OutsideTheEditLoop) {
  setUpAndRun(GetParam().steps);
  EXPECT_EQ(panelRow(0), "  Varnoke v1  ");
  EXPECT_EQ(panelRow(16), "1of4 F1=More..");
  EXPECT_EQ(sidePanel.helpPage, 1);
}

// Each wait is ended by Esc, its own key (it cancels), then the edit loop idles.
INSTANTIATE_TEST_SUITE_P(
    Waits, CloseButtonIgnored,
    ::testing::Values(IgnoredCloseCase{"SaveDialog", {script::key(keys::f2), script::closeRequest(),
                                                      script::key(keys::escape), script::idle(), script::idle()}},
                      IgnoredCloseCase{"QuitPanel", {script::key(keys::escape), script::closeRequest(),
                                                     script::key(keys::escape), script::idle(), script::idle()}}),
    [](const ::testing::TestParamInfo<IgnoredCloseCase>& c) { return std::string(c.param.name); });

TEST_F(EditorTest, F2OpensTheSaveDialogOnSavePanelOne) {
  // F1 moves to page 2 first, so the 4 found below must have been set by the dialog. Page 4 is the
  // one that page 1 follows when F1 steps on.
  setUpAndRun({script::key(keys::f1), script::key(keys::f2)});
  // The script ends inside the dialog, which waits for a key.
  EXPECT_EQ(sidePanel.helpPage, 4);
  EXPECT_EQ(panelRow(1), "    save      ");
  EXPECT_EQ(panelRow(8), " press return ");
}

TEST_F(EditorTest, AfterTheSaveDialogHelpPageOneIsShown) {
  // The cursor is moved before the dialog opens, so that a dialog which sent it home would be
  // noticed.
  setUpAndRun({script::key(keys::f1), script::key(keys::right), script::key(keys::f2),
               script::key(keys::escape)});
  EXPECT_EQ(sidePanel.helpPage, 1);
  EXPECT_EQ(panelRow(0), "  Varnoke v1  ");
  EXPECT_EQ(panelRow(16), "1of4 F1=More..");
  EXPECT_EQ(editor.cursorX, 1) << "the dialog leaves the cursor";
  EXPECT_EQ(editor.drawAttribute, 2);
  EXPECT_EQ(pixelAt(0, 0), 8) << "the outline is erased";
  // The grid's 32 cells of 6 pixels end at 32 * 6 = 192, so this is the corner opposite (0, 0),
  // and 8 is the attribute of the grid lines.
  EXPECT_EQ(pixelAt(192, 192), 8);
}

TEST_F(EditorTest, F3OpensTheLoadDialogOnTheLoadPanel) {
  // As with F2, the script ends inside the dialog, and the panel is read while it waits.
  setUpAndRun({script::key(keys::f1), script::key(keys::f3)});
  EXPECT_EQ(sidePanel.helpPage, 4);
  EXPECT_EQ(panelRow(1), "  load .SPR   ");
  EXPECT_EQ(panelRow(4), "Enter filename");
}

}  // namespace
