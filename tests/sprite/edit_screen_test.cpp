// The edit screen's loops that draw every cell (the set-up's and the fill's): each
// cell and its preview pixel, nothing in the grid lines, every cell told to the
// test observer in order.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "panels/side_panel.h"
#include "panels/text_store.h"
#include "platform/display/display.h"
#include "platform/errors/errors.h"
#include "platform/keyboard/keyboard.h"
#include "sprite/edit_screen.h"
#include "sprite/editor_state.h"
#include "support/headless_test.h"
#include "support/recorded_errors.h"

namespace {

std::vector<std::pair<int, int>> observed;
void observeCell(int x, int y) { observed.emplace_back(x, y); }

// The grid lines: the one-pixel rows and columns between the cells, x or y a multiple
// of 6 inside the grid's 0..192 square.
bool onGridLine(int x, int y) { return x <= 192 && y <= 192 && (x % 6 == 0 || y % 6 == 0); }

// Pixel (x, y) of the grid's 5 x 5 cell squares: the cell it belongs to, or false.
bool inCell(int x, int y, int& cellX, int& cellY) {
  if (x < 1 || x > 191 || y < 1 || y > 191 || x % 6 == 0 || y % 6 == 0) return false;
  cellX = x / 6;
  cellY = y / 6;
  return true;
}

class CellLoops : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    observed.clear();
    // No test here raises an error: one that arises fails the test where it is raised.
    setErrorHandler(failAtError);
    setEditTimeErrorHandler(failAtError);
    setGraphicsMode();
  }

  // Every cell square and preview pixel holds `cell(x, y)`; every grid-line pixel holds
  // what `line(x, y)` says. Returns the number of wrong pixels, reporting the first few.
  template <class Cell, class Line>
  static int wrongPixels(Cell cell, Line line) {
    int wrong = 0;
    auto expect = [&](int x, int y, int want, const char* what) {
      if (pixelAt(x, y) == want) return;
      if (++wrong <= 5) ADD_FAILURE() << what << " pixel (" << x << ", " << y << ") is " << int{pixelAt(x, y)}
                                      << ", expected " << want;
    };
    for (int y = 0; y <= 192; ++y) {
      for (int x = 0; x <= 192; ++x) {
        int cx = 0, cy = 0;
        if (inCell(x, y, cx, cy)) expect(x, y, cell(cx, cy), "cell");
        if (onGridLine(x, y)) expect(x, y, line(x, y), "grid-line");
      }
    }
    for (int y = 0; y < gridSize; ++y) {
      for (int x = 0; x < gridSize; ++x) expect(195 + x, 1 + y, cell(x, y), "preview");
    }
    return wrong;
  }
};

// A sprite whose every cell differs from its neighbours along both axes.
int patternAt(int x, int y) { return (7 * x + 31 * y + 3) % 256; }

void fillPattern() {
  for (int y = 0; y < gridSize; ++y) {
    for (int x = 0; x < gridSize; ++x) editor.spriteGrid.at(x, y) = static_cast<std::int16_t>(patternAt(x, y));
  }
}

TEST_F(CellLoops, TheSetUpDrawsEachCellFromItsOwnValue) {
  fillPattern();
  setUpEditScreen();
  EXPECT_EQ(wrongPixels(patternAt, [](int, int) { return 8; }), 0);
  // The last operation of the set-up that draws with a cursor is the direction
  // indicator's flood fill, seeded at (310, 185) for the left arrow.
  EXPECT_EQ(graphicsCursor().x, 310);
  EXPECT_EQ(graphicsCursor().y, 185);
}

class FillAllCells : public CellLoops, public ::testing::WithParamInterface<int> {};

// Some grid-line pixels are marked first: a fill writes the cells and nothing between them.
TEST_P(FillAllCells, WritesEveryCellAndItsPreviewAndLeavesTheGridLines) {
  const int value = GetParam();
  fillPattern();
  setUpEditScreen();
  auto line = [](int x, int y) { return (x + y) % 7 == 0 ? 99 : 8; };
  for (int y = 0; y <= 192; ++y) {
    for (int x = 0; x <= 192; ++x) {
      if (onGridLine(x, y) && line(x, y) == 99) writePixel(x, y, 99);
    }
  }
  editor.cursorX = 9;
  editor.cursorY = 4;
  fillAllCells(static_cast<std::int16_t>(value));

  for (int y = 0; y < gridSize; ++y) {
    for (int x = 0; x < gridSize; ++x) ASSERT_EQ(editor.spriteGrid.at(x, y), value) << "cell " << x << "," << y;
  }
  EXPECT_EQ(wrongPixels([&](int, int) { return value; }, line), 0);
  EXPECT_EQ(editor.cursorX, 9) << "the grid cursor stays";
  EXPECT_EQ(editor.cursorY, 4);
  // Cell (31, 31) comes last; its setPixel of the preview pixel moves the cursor.
  EXPECT_EQ(graphicsCursor().x, 195 + 31);
  EXPECT_EQ(graphicsCursor().y, 1 + 31);
}

INSTANTIATE_TEST_SUITE_P(Values, FillAllCells, ::testing::Values(0, 77, 255, 8));

// The observer is told every cell either loop draws, column after column, and the
// cells are drawn as without it.
TEST_F(CellLoops, TheObserverIsToldEveryCellColumnAfterColumn) {
  auto expectColumnOrder = [] {
    ASSERT_EQ(observed.size(), 1024u);
    for (int i = 0; i < 1024; ++i) ASSERT_EQ(observed[static_cast<std::size_t>(i)], std::make_pair(i / 32, i % 32));
  };
  fillPattern();
  setDrawCellObserver(observeCell);
  setUpEditScreen();
  expectColumnOrder();
  EXPECT_EQ(wrongPixels(patternAt, [](int, int) { return 8; }), 0);

  observed.clear();
  fillAllCells(77);
  expectColumnOrder();
  EXPECT_EQ(wrongPixels([](int, int) { return 77; }, [](int, int) { return 8; }), 0);
}

// A change made by a fill is one the next present shows.
TEST_F(CellLoops, AFillMarksThePictureChanged) {
  setUpEditScreen();
  presentIfChanged();
  const int presents = host_.presents;
  fillAllCells(40);
  presentIfChanged();
  EXPECT_EQ(host_.presents, presents + 1);
}

}  // namespace
