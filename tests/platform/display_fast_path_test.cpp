// Boxes of every small size and long texts, which take the display's inline fast paths
// and their row-by-row and run-by-run stores: exactly the pixels of the rectangle, of the cells.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/display/display.h"
#include "platform/errors/errors.h"
#include "platform/host/host.h"
#include "support/headless_test.h"
#include "support/recorded_errors.h"
#include "support/screen_text.h"

namespace {

class DisplayFastPaths : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    // No test here raises an error: one that arises fails the test where it is raised.
    setErrorHandler(failAtError);
    setGraphicsMode();
  }
};

// Pixels inside left..right x top..bottom that do not hold `inside`, plus pixels outside
// that do not hold `outside`.
int wrongPixels(int left, int top, int right, int bottom, int inside, int outside) {
  int wrong = 0;
  for (int y = 0; y < screenHeight; ++y) {
    for (int x = 0; x < screenWidth; ++x) {
      const bool in = x >= left && x <= right && y >= top && y <= bottom;
      wrong += pixelAt(x, y) != (in ? inside : outside);
    }
  }
  return wrong;
}

// Widths 1 to 18 and heights 1 to 11: the row stores of every fixed width, of the
// overlapping eight-byte pairs, of a plain row fill, and heights past eight rows; each
// box in the middle of the screen and against its bottom-right corner.
TEST_F(DisplayFastPaths, BoxesOfEverySmallSizeFillExactlyTheirRectangle) {
  for (int width = 1; width <= 18; ++width) {
    for (int height = 1; height <= 11; ++height) {
      for (const bool corner : {false, true}) {
        const int left = corner ? screenWidth - width : 101 + width;
        const int top = corner ? screenHeight - height : 50 + height;
        const int right = left + width - 1, bottom = top + height - 1;
        clearScreen();
        const std::uint64_t changes = displayChangeCount();
        fillBox(left, top, right, bottom, 200 + width);
        ASSERT_EQ(wrongPixels(left, top, right, bottom, 200 + width, 0), 0)
            << width << " x " << height << " box at (" << left << ", " << top << ")";
        EXPECT_EQ(graphicsCursor().x, right);
        EXPECT_EQ(graphicsCursor().y, bottom);
        EXPECT_GT(displayChangeCount(), changes);
      }
    }
  }
}

// A 5 x 5 box and a pixel after it, as the edit screen draws a cell and its preview,
// in a run: every box and pixel is there, and the cursor is the last pixel's.
TEST_F(DisplayFastPaths, ARunOfCellsAndPixelsLeavesEachOneDrawn) {
  for (int i = 0; i < 40; ++i) {
    fillBox(6 * i + 1, 10, 6 * i + 5, 14, i + 1);
    setPixel(i, 100, i + 1);
  }
  for (int i = 0; i < 40; ++i) {
    for (int y = 10; y <= 14; ++y) {
      for (int x = 6 * i + 1; x <= 6 * i + 5; ++x) ASSERT_EQ(pixelAt(x, y), i + 1) << x << "," << y;
      ASSERT_EQ(pixelAt(6 * i, y), 0) << "the gap before box " << i;
    }
    ASSERT_EQ(pixelAt(i, 100), i + 1);
  }
  EXPECT_EQ(graphicsCursor().x, 39);
  EXPECT_EQ(graphicsCursor().y, 100);
}

bool allPixelsAre(int left, int top, int right, int bottom, int attribute) {
  for (int y = top; y <= bottom; ++y) {
    for (int x = left; x <= right; ++x) {
      if (pixelAt(x, y) != attribute) return false;
    }
  }
  return true;
}

// 95 characters from row 3, column 30: they do not fit, so a line end comes first; then
// 40 on row 4, 40 on row 5 and 15 on row 6.
TEST_F(DisplayFastPaths, ALongTextFillsWholeRowsOneAfterAnother) {
  fillBox(0, 0, screenWidth - 1, screenHeight - 1, 8);
  setForeground(14);
  std::string text;
  for (int i = 0; i < 95; ++i) text += static_cast<char>(' ' + 1 + i % 94);
  moveTextCursor(3, 30);
  printText(text, false);
  for (int i = 0; i < 95; ++i) {
    const int row = 4 + i / 40, column = 1 + i % 40;
    ASSERT_TRUE(cellShows(row, column, text[static_cast<std::size_t>(i)], 14))
        << "character " << i << " at row " << row << ", column " << column;
  }
  EXPECT_TRUE(allPixelsAre(0, 0, 319, 23, 8)) << "rows 1 to 3 are left as they were";
  EXPECT_TRUE(allPixelsAre(120, 40, 319, 47, 8)) << "row 6 from column 16 on";
  EXPECT_TRUE(allPixelsAre(0, 48, 319, 199, 8)) << "rows 7 to 25";
  EXPECT_EQ(textCursor().row, 6);
  EXPECT_EQ(textCursor().column, 16);
}

// On the text screen the same text goes to the screen's characters and to the terminal
// with a line end where each row ends.
TEST_F(DisplayFastPaths, ALongTextOnTheTextScreenBreaksAtEachRowEnd) {
  setTextMode();
  const std::string text(200, 'x');
  moveTextCursor(2, 71);
  printText(text, true);
  EXPECT_EQ(host_.terminal, "\n" + std::string(80, 'x') + "\n" + std::string(80, 'x') + "\n" +
                                   std::string(40, 'x') + "\n");
  const auto& screen = textScreen();
  EXPECT_EQ(std::string(screen.data() + 80, 80), std::string(80, ' ')) << "row 2 is left as it was";
  for (int row = 3; row <= 4; ++row)
    EXPECT_EQ(std::string(screen.data() + (row - 1) * 80, 80), std::string(80, 'x')) << "row " << row;
  EXPECT_EQ(std::string(screen.data() + 4 * 80, 41), std::string(40, 'x') + " ");
  EXPECT_EQ(textCursor().row, 6);
  EXPECT_EQ(textCursor().column, 1);
}

}  // namespace
