// Tests of the edit screen (pixels after a set-up, the bar, the marker, the readouts) on
// the headless host.
#include <gtest/gtest.h>

#include "editor_fixture.h"

namespace {

// --- The edit screen ------------------------------------------------------------

TEST_F(EditorTest, TheWholeEditScreenAfterTheFirstSetUpAndPass) {
  setUpAndRun({});

  Picture expected;
  expected.fill(8);
  for (int x = 0; x < 32; ++x) {
    for (int y = 0; y < 32; ++y) paint(expected, 6 * x + 1, 6 * y + 1, 6 * x + 5, 6 * y + 5, 0);
  }
  paint(expected, 195, 1, 226, 32, 0);  // preview
  // Cursor marker on cell (0, 0): a plus sign around (3, 3).
  paint(expected, 3, 2, 3, 4, 8);
  paint(expected, 2, 3, 4, 3, 8);
  // Readouts: position row 2 from column 30, cell row 4 column 32, draw attribute
  // row 24 column 28; nine and five blanks cleared first.
  paintText(expected, 2, 30, "X=1  Y=1 ", 8);
  paintText(expected, 4, 32, " 0   ", 8);
  paintText(expected, 24, 28, " 2   ", 8);
  for (int i = 0; i < 17; ++i) paintText(expected, 6 + i, 26, helpPageOne[static_cast<std::size_t>(i)], 8);
  paintSpans(expected, pointerArrow, 0);
  paintSpans(expected, leftArrowRows(), 0);
  // Colour bar: swatch i of 10 x 7 pixels from x = 10i, attribute 238 + i wrapping.
  const int bar[32] = {238, 239, 240, 241, 242, 243, 244, 245, 246, 247, 248, 249, 250, 251, 252, 253,
                       254, 255, 0,   1,   2,   3,   4,   5,   6,   7,   8,   9,   10,  11,  12,  13};
  for (int i = 0; i < 32; ++i) paint(expected, 10 * i, 193, 10 * i + 9, 199, bar[i]);

  const std::string diff = differences(expected);
  EXPECT_EQ(diff, "") << "the screen is in " << writeFailedScreen();

  EXPECT_EQ(positionReadout(), "X=1  Y=1 ");
  EXPECT_EQ(cellReadout(), " 0   ");
  EXPECT_EQ(attributeReadout(), " 2   ");
  EXPECT_EQ(activeErrorHandler(), &failAtEditTimeError) << "the set-up installs the edit-time handler";
  EXPECT_EQ(sidePanel.helpPage, 1);
}

TEST_F(EditorTest, TheArrowsAreSolidInsideTheirOutlines) {
  setUpEditScreen();
  EXPECT_EQ(countInBox(200, 182, 208, 191, 0), 50);  // 5 x 5 stem and a head of 9+7+5+3+1
  EXPECT_EQ(countInBox(302, 182, 311, 190, 0), 50);
  editor.altDirection = AltDirection::up;
  drawDirectionIndicator();
  Picture expected{};
  for (int y = 182; y <= 190; ++y) {
    for (int x = 302; x <= 311; ++x) expected[static_cast<std::size_t>(y * screenWidth + x)] = 8;
  }
  paintSpans(expected, rightArrowRows(), 0);
  for (int y = 182; y <= 190; ++y) {
    for (int x = 302; x <= 311; ++x) {
      EXPECT_EQ(pixelAt(x, y), expected[static_cast<std::size_t>(y * screenWidth + x)]) << x << "," << y;
    }
  }
  EXPECT_EQ(pixelAt(311, 186), 0) << "the tip points right";
  EXPECT_EQ(foreground(), 0);
}

TEST_F(EditorTest, TheSetUpDrawsTheCellsColumnAfterColumn) {
  setDrawCellObserver(recordCell);
  setUpEditScreen();
  ASSERT_EQ(drawnCells.size(), 1024u);
  for (int i = 0; i < 1024; ++i) {
    ASSERT_EQ(drawnCells[static_cast<std::size_t>(i)], std::make_pair(i / 32, i % 32)) << "call " << i;
  }
}

struct BarCase {
  int attribute;
  int firstSwatch;  // attribute of swatch 0; the others count up from it, 255 then 0
  int zeroSwatch;
};

void PrintTo(const BarCase& c, std::ostream* os) { *os << "draw attribute " << c.attribute; }

class ColourBar : public EditorTest, public ::testing::WithParamInterface<BarCase> {};

TEST_P(ColourBar, SwatchTwentyShowsTheDrawAttribute) {
  const BarCase& c = GetParam();
  fillBox(0, 0, 319, 199, 77);
  editor.drawAttribute = static_cast<std::int16_t>(c.attribute);
  drawColourBar();
  EXPECT_EQ(swatchAttribute(20), c.attribute);
  EXPECT_EQ(swatchAttribute(0), c.firstSwatch);
  EXPECT_EQ(swatchAttribute(c.zeroSwatch), 0);
  for (int i = 0; i < 32; ++i) {
    const int want = (c.firstSwatch + i) % 256;
    EXPECT_TRUE(boxIs(10 * i, 193, 10 * i + 9, 199, want)) << "swatch " << i << " should be " << want;
  }
  EXPECT_TRUE(boxIs(0, 0, 319, 192, 77)) << "nothing above the bar";
}

INSTANTIATE_TEST_SUITE_P(Attributes, ColourBar,
                         ::testing::Values(BarCase{0, 236, 20}, BarCase{2, 238, 18}, BarCase{5, 241, 15},
                                           BarCase{255, 235, 21}, BarCase{20, 0, 0}));

TEST_F(EditorTest, TheMarkerIsAPlusInAttributeEight) {
  editor.spriteGrid.at(0, 0) = 4;
  editor.spriteGrid.at(5, 7) = 8;
  setUpAndRun({});
  // Cell (0, 0) of attribute 4: the plus sign in 8, the four corners and the
  // outer ring of the 5 x 5 square still 4.
  const std::array<std::array<int, 5>, 5> cell = {{{4, 4, 4, 4, 4},
                                                   {4, 4, 8, 4, 4},
                                                   {4, 8, 8, 8, 4},
                                                   {4, 4, 8, 4, 4},
                                                   {4, 4, 4, 4, 4}}};
  for (int y = 0; y < 5; ++y) {
    for (int x = 0; x < 5; ++x) {
      EXPECT_EQ(pixelAt(1 + x, 1 + y), cell[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)]) << x << "," << y;
    }
  }
  EXPECT_EQ(foreground(), 8);

  // On a cell of attribute 8 the marker cannot be seen: cell and grid lines all 8.
  runLoop(concat({repeat(keys::right, 5), repeat(keys::down, 7)}));
  ASSERT_EQ(editor.cursorX, 5);
  ASSERT_EQ(editor.cursorY, 7);
  EXPECT_TRUE(boxIs(30, 42, 36, 48, 8));
  EXPECT_EQ(cellReadout(), " 8   ");
}

TEST_F(EditorTest, MarkerAndReadoutsFollowTheCursorToTheFarCorner) {
  setUpAndRun({script::key(keys::end), script::key(keys::pageDown)});
  EXPECT_EQ(positionReadout(), "X=32 Y=32");
  // Cell (31, 31) is the square (187, 187)-(191, 191); the plus around (189, 189).
  EXPECT_EQ(pixelAt(189, 188), 8);
  EXPECT_EQ(pixelAt(189, 190), 8);
  EXPECT_EQ(pixelAt(188, 189), 8);
  EXPECT_EQ(pixelAt(190, 189), 8);
  EXPECT_EQ(pixelAt(187, 187), 0);
  // The marker left cell (0, 0) when the cursor moved.
  EXPECT_TRUE(boxIs(1, 1, 5, 5, 0));
}

TEST_F(EditorTest, ThePositionReadoutClearsASecondDigit) {
  setUpAndRun(repeat(keys::right, 9));
  EXPECT_EQ(positionReadout(), "X=10 Y=1 ");
  runLoop({script::key(keys::left)});
  EXPECT_EQ(positionReadout(), "X=9  Y=1 ");
}

TEST_F(EditorTest, TheCellReadoutShowsTheCellUnderTheCursor) {
  editor.spriteGrid.at(1, 0) = 255;
  setUpAndRun({script::key(keys::right)});
  EXPECT_EQ(cellReadout(), " 255 ");
  runLoop({script::key(keys::left)});
  EXPECT_EQ(cellReadout(), " 0   ");
}

TEST_F(EditorTest, AnotherSetUpKeepsTheSpriteAndRewritesEveryReadout) {
  // The sprite is drawn in 3; then the cursor goes home and the attribute back to
  // 2, so that the readouts show what a set-up would leave, before the set-up.
  setUpAndRun({script::key(keys::f7), script::key(keys::ctrlRight), script::key(keys::space),
               script::key(keys::right), script::key(keys::down), script::key(keys::space),
               script::key(keys::ctrlLeft), script::key(keys::home), script::key(keys::pageUp)});
  ASSERT_EQ(editor.spriteGrid.at(0, 0), 3);
  ASSERT_EQ(editor.spriteGrid.at(1, 1), 3);
  ASSERT_EQ(attributeReadout(), " 2   ");
  ASSERT_EQ(positionReadout(), "X=1  Y=1 ");
  sidePanel.helpPage = 4;  // as the error recovery leaves it
  setUpAndRun({});
  EXPECT_EQ(editor.cursorX, 0);
  EXPECT_EQ(editor.cursorY, 0);
  EXPECT_EQ(editor.drawAttribute, 2);
  EXPECT_EQ(editor.altDirection, AltDirection::up) << "the set-up keeps the direction";
  EXPECT_EQ(editor.spriteGrid.at(0, 0), 3);
  EXPECT_EQ(editor.spriteGrid.at(1, 1), 3);
  EXPECT_EQ(pixelAt(195, 1), 3);
  EXPECT_EQ(pixelAt(196, 2), 3);
  EXPECT_TRUE(boxIs(7, 7, 11, 11, 3));
  EXPECT_EQ(pixelAt(311, 186), 0) << "the right arrow is drawn again";
  EXPECT_EQ(positionReadout(), "X=1  Y=1 ");
  EXPECT_EQ(cellReadout(), " 3   ");
  EXPECT_EQ(attributeReadout(), " 2   ");
  EXPECT_EQ(swatchAttribute(20), 2);
  EXPECT_EQ(panelRow(16), "1of4 F1=More..");
}

}  // namespace
