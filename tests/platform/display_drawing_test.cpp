// Pixel-exact checks of the display services on the headless host: boxes, lines, pixels,
// figures and the flood fill.
#include <gtest/gtest.h>

#include "display_fixture.h"

namespace {

// --- Boxes, lines and pixels -----------------------------------------------------------

TEST_F(Display, FillBoxOfTheWholeScreen) {
  fillBox(0, 0, 319, 199, 8);
  EXPECT_EQ(countPixels(8), screenWidth * screenHeight);
  EXPECT_EQ(foreground(), 15) << "a given attribute does not change the foreground";
  EXPECT_EQ(graphicsCursor().x, 319);
  EXPECT_EQ(graphicsCursor().y, 199);
}

TEST_F(Display, FillBoxCoversTheSamePixelsWhateverTheCornerOrder) {
  // The same 5 x 8 box, named by each pair of opposite corners in both orders.
  const std::array<std::array<int, 4>, 4> orders = {{
      {10, 20, 14, 27},
      {14, 27, 10, 20},
      {14, 20, 10, 27},
      {10, 27, 14, 20},
  }};
  for (const auto& [x1, y1, x2, y2] : orders) {
    setGraphicsMode();
    fillBox(x1, y1, x2, y2, 5);
    std::vector<RowSpan> shape;
    for (int y = 20; y <= 27; ++y) shape.push_back({y, 10, 14});
    SCOPED_TRACE(::testing::Message() << "corners " << x1 << "," << y1 << " " << x2 << "," << y2);
    expectShape(shape, 5, 0);
    // The cursor goes to the second corner as it was given, not to the bottom-right one: {14, 27,
    // 10, 20} leaves it at (10, 20).
    EXPECT_EQ(graphicsCursor().x, x2);
    EXPECT_EQ(graphicsCursor().y, y2);
  }
}

TEST_F(Display, FillBoxPastTheScreenDrawsOnlyTheVisiblePart) {
  struct Case {
    int x1, y1, x2, y2;
    std::vector<RowSpan> visible;
  };
  // Boxes cut at the top left and at the bottom right, one spanning the whole 16-bit range on a
  // single row, and two that miss the screen, by its left and its right side.
  const Case cases[] = {
      {-5, -5, 3, 2, {{0, 0, 3}, {1, 0, 3}, {2, 0, 3}}},
      {317, 198, 400, 250, {{198, 317, 319}, {199, 317, 319}}},
      {-32768, 5, 32767, 5, {{5, 0, 319}}},
      {-10, -10, -1, 300, {}},
      {320, 0, 400, 10, {}},
  };
  for (const Case& c : cases) {
    setGraphicsMode();
    fillBox(c.x1, c.y1, c.x2, c.y2, 6);
    SCOPED_TRACE(::testing::Message() << "box " << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2);
    expectShape(c.visible, 6, 0);
    // Clipping affects the pixels only. The box to (400, 250) leaves the cursor at (400, 250), off
    // the screen.
    EXPECT_EQ(graphicsCursor().x, c.x2);
    EXPECT_EQ(graphicsCursor().y, c.y2);
  }
}

TEST_F(Display, DrawBoxDrawsTheFourEdgesWithTheirCornersAndNothingInside) {
  // With no attribute given the box takes the foreground, 15 after the switch to graphics mode.
  drawBox(0, 0, 192, 192);
  for (const auto& [x, y] : std::array<std::array<int, 2>, 4>{{{0, 0}, {192, 0}, {0, 192}, {192, 192}}})
    EXPECT_EQ(pixelAt(x, y), 15) << "corner " << x << "," << y;
  EXPECT_EQ(countPixels(15, 0, 0, 192, 0), 193) << "top edge";
  EXPECT_EQ(countPixels(15, 0, 192, 192, 192), 193) << "bottom edge";
  EXPECT_EQ(countPixels(15, 0, 0, 0, 192), 193) << "left edge";
  EXPECT_EQ(countPixels(15, 192, 0, 192, 192), 193) << "right edge";
  EXPECT_EQ(countPixels(0, 1, 1, 191, 191), 191 * 191) << "inside";
  // Four edges of 193 pixels share four corners: 4 * 193 - 4 = 768 = 4 * 192.
  EXPECT_EQ(countPixels(15), 4 * 192) << "nothing else";
  EXPECT_EQ(graphicsCursor().x, 192);
  EXPECT_EQ(graphicsCursor().y, 192);
}

TEST_F(Display, DrawLineIncludesBothEndsInEitherDirectionAndIsClipped) {
  struct Case {
    int x1, y1, x2, y2;
    std::vector<std::array<int, 2>> pixels;
  };
  // Level, upright and diagonal lines, most of them in both directions, then a single point and
  // lines that leave the screen. The one from (2, 197) to (-20, 219) keeps three pixels, since its
  // next point would be (-1, 200).
  const Case cases[] = {
      {3, 5, 7, 5, {{3, 5}, {4, 5}, {5, 5}, {6, 5}, {7, 5}}},
      {7, 5, 3, 5, {{3, 5}, {4, 5}, {5, 5}, {6, 5}, {7, 5}}},
      {9, 2, 9, 4, {{9, 2}, {9, 3}, {9, 4}}},
      {9, 4, 9, 2, {{9, 2}, {9, 3}, {9, 4}}},
      {10, 10, 13, 13, {{10, 10}, {11, 11}, {12, 12}, {13, 13}}},
      {13, 10, 10, 13, {{13, 10}, {12, 11}, {11, 12}, {10, 13}}},
      {10, 13, 13, 10, {{13, 10}, {12, 11}, {11, 12}, {10, 13}}},
      {6, 6, 6, 6, {{6, 6}}},
      {-3, -3, 2, 2, {{0, 0}, {1, 1}, {2, 2}}},
      {317, 1, 330, 1, {{317, 1}, {318, 1}, {319, 1}}},
      {2, 197, -20, 219, {{2, 197}, {1, 198}, {0, 199}}},
      {-30000, 50, -20000, 60, {}},
  };
  for (const Case& c : cases) {
    setGraphicsMode();
    drawLine(c.x1, c.y1, c.x2, c.y2, 4);
    std::vector<RowSpan> shape;
    // Each expected pixel becomes a span one pixel wide, so expectShape also fails on any extra
    // pixel.
    for (const auto& [x, y] : c.pixels) shape.push_back({y, x, x});
    SCOPED_TRACE(::testing::Message() << "line " << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2);
    expectShape(shape, 4, 0);
    EXPECT_EQ(graphicsCursor().x, c.x2);
    EXPECT_EQ(graphicsCursor().y, c.y2);
  }
}

TEST_F(Display, SlantedLineStepsOnePixelPerColumnAndStaysOnTheIdealLine) {
  drawLine(20, 30, 60, 41, 4);
  // Columns 20 to 60, both ends included: 60 - 20 + 1 = 41 pixels.
  EXPECT_EQ(countPixels(4), 41);
  for (int x = 20; x <= 60; ++x) {
    int column = 0;
    for (int y = 0; y < screenHeight; ++y) {
      if (pixelAt(x, y) != 4) continue;
      ++column;
      // The line rises 11 rows over 40 columns. At x = 40 the ideal is 30 + 20 * 11 / 40 = 35.5,
      // so row 35 or 36 passes: the test does not fix which way a tie rounds.
      const double ideal = 30 + (x - 20) * 11.0 / 40.0;
      EXPECT_LE(std::abs(y - ideal), 0.5) << "x " << x;
    }
    EXPECT_EQ(column, 1) << "x " << x;
  }
  EXPECT_EQ(pixelAt(20, 30), 4);
  EXPECT_EQ(pixelAt(60, 41), 4);
}

// Only the low eight bits count: 264 gives 8, -1 gives 255, 259 gives 3 and 521 gives 9. No error
// is raised, unlike setForeground, which refuses values outside 0 to 255.
TEST_F(Display, GivenAttributesAreTakenModulo256) {
  drawLine(0, 0, 5, 0, 264);
  fillBox(0, 2, 5, 2, -1);
  setPixel(0, 4, 256 + 3);
  drawBox(0, 6, 2, 8, 512 + 9);
  EXPECT_EQ(pixelAt(5, 0), 8);
  EXPECT_EQ(pixelAt(5, 2), 255);
  EXPECT_EQ(pixelAt(0, 4), 3);
  EXPECT_EQ(pixelAt(2, 8), 9);
  EXPECT_EQ(foreground(), 15);
  EXPECT_TRUE(raisedCodes.empty());
}

TEST_F(Display, SetPixelOffTheScreenDrawsNothingButMovesTheGraphicsCursor) {
  setPixel(7, 9);
  EXPECT_EQ(pixelAt(7, 9), 15);
  EXPECT_EQ(graphicsCursor().x, 7);
  EXPECT_EQ(graphicsCursor().y, 9);
  // One point just past each of the four edges. The cursor follows, yet the change count must
  // stay, as no pixel was touched.
  for (const auto& [x, y] : std::array<std::array<int, 2>, 4>{{{-1, 5}, {320, 5}, {5, -1}, {5, 200}}}) {
    const std::uint64_t changes = displayChangeCount();
    setPixel(x, y, 3);
    EXPECT_EQ(graphicsCursor().x, x);
    EXPECT_EQ(graphicsCursor().y, y);
    EXPECT_EQ(displayChangeCount(), changes);
  }
  EXPECT_EQ(countPixels(3), 0);
}

// --- Figures and the flood fill ---------------------------------------------------------

struct Arrow {
  const char* name;
  // Where the cursor is put before the commands run; the path is closed, so it ends here too.
  Point start;
  const char* commands;
  // The end point of each command in order. For the first arrow R4 leads from (202, 182) to (206,
  // 182), D5 to (206, 187), and the closing U5 back to the start.
  std::vector<Point> corners;
  // Step from the start to a pixel inside the outline, handed to floodFill, which takes its seed
  // relative to the graphics cursor. For the left arrow (-1, 1) from (311, 184) means (310, 185).
  Point seedOffset;
  std::vector<RowSpan> solid;  // the filled arrow, row by row
};

// The left arrow mirrors the right one, column x becoming 613 - x, so 302 and 311 change places.
// Each of the three shapes has 50 pixels, a number the test relies on; a new arrow of another size
// needs that check changed.
const Arrow arrows[] = {
    {"pointer, down",
     {202, 182},
     "R4D5R2G4H4R2U5",
     {{206, 182}, {206, 187}, {208, 187}, {204, 191}, {200, 187}, {202, 187}, {202, 182}},
     {1, 1},
     {{182, 202, 206},
      {183, 202, 206},
      {184, 202, 206},
      {185, 202, 206},
      {186, 202, 206},
      {187, 200, 208},
      {188, 201, 207},
      {189, 202, 206},
      {190, 203, 205},
      {191, 204, 204}}},
    {"direction, right",
     {302, 184},
     "D4R5D2E4H4D2L5",
     {{302, 188}, {307, 188}, {307, 190}, {311, 186}, {307, 182}, {307, 184}, {302, 184}},
     {1, 1},
     {{182, 307, 307},
      {183, 307, 308},
      {184, 302, 309},
      {185, 302, 310},
      {186, 302, 311},
      {187, 302, 310},
      {188, 302, 309},
      {189, 307, 308},
      {190, 307, 307}}},
    {"direction, left",
     {311, 184},
     "D4L5D2H4E4D2R5",
     {{311, 188}, {306, 188}, {306, 190}, {302, 186}, {306, 182}, {306, 184}, {311, 184}},
     {-1, 1},
     {{182, 306, 306},
      {183, 305, 306},
      {184, 304, 311},
      {185, 303, 311},
      {186, 302, 311},
      {187, 303, 311},
      {188, 304, 311},
      {189, 305, 306},
      {190, 306, 306}}},
};

TEST_F(Display, ArrowsDrawnAsFiguresAndFilledBecomeExactlyTheirSolidShape) {
  for (const Arrow& arrow : arrows) {
    SCOPED_TRACE(arrow.name);
    setGraphicsMode();
    // The order matters: painting the background moves the graphics cursor, so setPixel must come
    // after it to put the cursor at the start. The foreground is set first because setPixel,
    // drawMacro and floodFill are all called without an attribute.
    paintBackground(8);
    setForeground(0);
    setPixel(arrow.start.x, arrow.start.y);
    drawMacro(arrow.commands);
    for (const Point& corner : arrow.corners)
      EXPECT_EQ(pixelAt(corner.x, corner.y), 0) << "corner " << corner.x << "," << corner.y;
    EXPECT_EQ(graphicsCursor().x, arrow.start.x) << "a closed figure ends at its start";
    EXPECT_EQ(graphicsCursor().y, arrow.start.y);
    const Point seed{arrow.start.x + arrow.seedOffset.x, arrow.start.y + arrow.seedOffset.y};
    EXPECT_EQ(pixelAt(seed.x, seed.y), 8) << "the outline leaves the inside alone";

    // The fill uses the foreground both as its colour and as the border it stops at, so the
    // outline just drawn in 0 holds it in. The offset counts from the start, where the closed
    // figure left the cursor.
    floodFill(arrow.seedOffset.x, arrow.seedOffset.y);
    int solidPixels = 0;
    // Both ends of a span belong to it, hence the + 1: columns 200 to 208 are 9 pixels.
    for (const RowSpan& s : arrow.solid) solidPixels += s.right - s.left + 1;
    EXPECT_EQ(solidPixels, 50);
    EXPECT_EQ(countPixels(0), 50) << "the fill stays inside the outline";
    expectShape(arrow.solid, 0, 8);
    EXPECT_EQ(graphicsCursor().x, seed.x);
    EXPECT_EQ(graphicsCursor().y, seed.y);
    EXPECT_TRUE(raisedCodes.empty());
  }
}

TEST_F(Display, DrawMacroMovesInEachDirectionByItsCount) {
  struct Case {
    const char* commands;
    int dx, dy;
  };
  // Letters work in either case, a missing count means 1, and spaces are skipped even inside a
  // number, so "R1 2" moves 12. "R0" moves nowhere but still draws its point.
  const Case cases[] = {
      {"U3", 0, -3}, {"D3", 0, 3},  {"L3", -3, 0}, {"R3", 3, 0},
      {"E3", 3, -3}, {"F3", 3, 3},  {"G3", -3, 3}, {"H3", -3, -3},
      {"u3", 0, -3}, {"f3", 3, 3},  {"R", 1, 0},   {"RRR", 3, 0},
      {"R12", 12, 0}, {" r 2 R1 ", 3, 0}, {"R1 2", 12, 0}, {"R0", 0, 0},
  };
  for (const Case& c : cases) {
    setGraphicsMode();
    // Attribute 0 moves the cursor without leaving a mark, so a 15 found at the start was drawn by
    // the macro.
    setPixel(100, 100, 0);
    drawMacro(c.commands);
    SCOPED_TRACE(c.commands);
    EXPECT_TRUE(raisedCodes.empty());
    EXPECT_EQ(graphicsCursor().x, 100 + c.dx);
    EXPECT_EQ(graphicsCursor().y, 100 + c.dy);
    // A straight path: every point from the start to the end is drawn.
    const int steps = std::max(std::abs(c.dx), std::abs(c.dy));
    for (int i = 0; i <= steps; ++i) {
      // With "R0" there are no steps, and the test on steps avoids dividing by zero. For "L3", i =
      // 1 gives x = 100 + -3 * 1 / 3 = 99.
      const int x = 100 + (steps ? c.dx * i / steps : 0), y = 100 + (steps ? c.dy * i / steps : 0);
      EXPECT_EQ(pixelAt(x, y), 15) << "point " << x << "," << y;
    }
    EXPECT_EQ(countPixels(15), steps + 1);
  }
}

TEST_F(Display, DrawMacroStopsWith5AtALetterThatIsNoMoveKeepingEarlierMoves) {
  // An unknown letter, a move to coordinates, a minus sign and a semicolon: each stops the macro
  // after R3 has been drawn.
  for (const char* commands : {"R3X2R1", "R3M4,4", "R3 -1", "R3;R1"}) {
    setGraphicsMode();
    raisedCodes.clear();
    setPixel(50, 50, 0);
    drawMacro(commands);
    SCOPED_TRACE(commands);
    EXPECT_EQ(raisedCodes, std::vector<int>{5});
    // R3 from x = 50 draws both ends: 50, 51, 52 and 53.
    EXPECT_EQ(countPixels(15, 50, 50, 53, 50), 4) << "the first move stays drawn";
    EXPECT_EQ(countPixels(15), 4) << "nothing after the bad letter";
    EXPECT_EQ(graphicsCursor().x, 53);
    EXPECT_EQ(graphicsCursor().y, 50);
  }
}

TEST_F(Display, DrawMacroRaises6ForAMoveBeyondTheCoordinateRange) {
  // R7 reaches 32760 + 7 = 32767, the highest 16-bit coordinate, and succeeds. R1 would need
  // 32768, so it raises 6 and the cursor stays where R7 left it.
  setPixel(32760, 0);
  drawMacro("R7R1");
  EXPECT_EQ(raisedCodes, std::vector<int>{6});
  EXPECT_EQ(graphicsCursor().x, 32767);
}

TEST_F(Display, FloodFillFromTheBorderAttributeOrOffTheScreenChangesNothing) {
  paintBackground(0);
  drawBox(10, 10, 20, 20, 15);
  // A seed on the box's left edge, then seeds off the left, the bottom and the right of the
  // screen.
  for (const Point seed : {Point{10, 15}, Point{-1, 5}, Point{5, 200}, Point{320, 0}}) {
    // Brings the cursor back to (10, 15) without altering the picture, as that border pixel
    // already holds 15. The seed offsets below count from this point, and the change count is read
    // only afterwards.
    setPixel(10, 15, 15);
    const std::uint64_t changes = displayChangeCount();
    floodFill(seed.x - 10, seed.y - 15);
    // The border of an 11 x 11 box is 4 * 10 = 40 pixels.
    EXPECT_EQ(countPixels(15), 40);
    EXPECT_EQ(displayChangeCount(), changes);
    // Although nothing is filled, the cursor still moves to the seed.
    EXPECT_EQ(graphicsCursor().x, seed.x);
    EXPECT_EQ(graphicsCursor().y, seed.y);
  }
  EXPECT_TRUE(raisedCodes.empty());
}

TEST_F(Display, FloodFillReachesEveryChannelOfAWindingRegionThroughOtherAttributes) {
  // A box with walls hanging alternately from the top and standing on the bottom: a
  // path that winds down and up nine times, with specks of other attributes in it.
  drawBox(0, 0, 100, 50);
  // Odd walls reach down to row 40 and leave rows 41 to 49 open; even ones start at row 10 and
  // leave rows 1 to 9 open. The walls at x = 10 to 90 make ten channels, each joined to the next
  // at alternating ends.
  for (int k = 1; k <= 9; ++k) {
    if (k % 2) drawLine(10 * k, 1, 10 * k, 40);
    else drawLine(10 * k, 10, 10 * k, 49);
  }
  // One speck lies in the last channel and one in the first. Only the foreground stops the fill,
  // so both are overwritten and the whole box of 101 x 51 ends as 15.
  setPixel(95, 45, 3);
  setPixel(5, 49, 200);
  fillBox(150, 100, 160, 110, 7);
  // Puts the cursor on the seed in the first channel, so that the offset (0, 0) starts there.
  setPixel(1, 1, 0);
  floodFill(0, 0);
  EXPECT_EQ(countPixels(15, 0, 0, 100, 50), 101 * 51);
  EXPECT_EQ(countPixels(15), 101 * 51) << "nothing outside the box";
  EXPECT_EQ(countPixels(7), 11 * 11);
}

TEST_F(Display, FloodFillDoesNotPassADiagonalBorder) {
  // The pixels of this line touch only at their corners. A fill that also spread diagonally would
  // slip between them; one that goes up, down, left and right cannot.
  drawLine(0, 9, 9, 0);
  setPixel(0, 0, 0);
  floodFill(0, 0);
  // The triangle x + y < 9 and its 10-pixel edge.
  EXPECT_EQ(countPixels(15), 45 + 10);
  // Both points have x + y = 10, just beyond the line, where x + y = 9.
  EXPECT_EQ(pixelAt(9, 1), 0);
  EXPECT_EQ(pixelAt(5, 5), 0);
}

TEST_F(Display, FloodFillOfAnEmptyScreenFillsEveryPixel) {
  // No pixel holds 15, so the fill has no border but the screen's own edges.
  setPixel(160, 100, 0);
  floodFill(0, 0);
  EXPECT_EQ(countPixels(15), screenWidth * screenHeight);
}

TEST_F(Display, FloodFillRaises6ForASeedBeyondTheCoordinateRange) {
  // The seed would be at 32767 + 1, past the 16-bit range. Unlike a seed that is merely off the
  // screen, it raises 6 and leaves the cursor alone.
  setPixel(32767, 0);
  floodFill(1, 0);
  EXPECT_EQ(raisedCodes, std::vector<int>{6});
  EXPECT_EQ(graphicsCursor().x, 32767);
}

}  // namespace
