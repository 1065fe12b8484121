// Pixel-exact checks of the display services on the headless host: text on the graphics
// screen, on the text screen and before the first mode switch.
#include <gtest/gtest.h>

#include "display_fixture.h"

namespace {

// --- Text on the graphics screen -------------------------------------------------------

TEST_F(Display, MoveTextCursorTakesOnlyPositionsOnTheScreen) {
  struct Case {
    int row, column;
    bool graphics, inside;
  };
  // Rows run from 1 to 25 in both modes, columns to 40 on the graphics screen and to 80 on the
  // text screen. Position 1,41 appears twice because only the mode decides it.
  const Case cases[] = {
      {1, 1, true, true},    {25, 40, true, true},  {0, 1, true, false},  {26, 1, true, false},
      {1, 0, true, false},   {1, 41, true, false},  {25, 80, false, true}, {1, 81, false, false},
      {26, 80, false, false}, {1, 41, false, true},
  };
  for (const Case& c : cases) {
    if (c.graphics) setGraphicsMode();
    else setTextMode();
    // Cleared after the mode switch, so the comparison below sees only what the two moves raise.
    // The move to 3,3 gives a refused move a known place to leave the cursor at.
    raisedCodes.clear();
    moveTextCursor(3, 3);
    moveTextCursor(c.row, c.column);
    SCOPED_TRACE(::testing::Message() << c.row << "," << c.column << (c.graphics ? " graphics" : " text"));
    EXPECT_EQ(raisedCodes, c.inside ? std::vector<int>{} : std::vector<int>{5});
    EXPECT_EQ(textCursor().row, c.inside ? c.row : 3);
    EXPECT_EQ(textCursor().column, c.inside ? c.column : 3);
  }
}

TEST_F(Display, PrintTextStartsANewRowOnlyWhenTheTextDoesNotFit) {
  struct Case {
    int column;
    std::size_t length;
    int firstRow, firstColumn;  // where the first character lands
    int endRow, endColumn;      // the text cursor afterwards
  };
  // A text that would end beyond column 40 starts on the next row, unless it already starts at
  // column 1. From column 26, 15 characters end at 26 + 15 - 1 = 40 and stay, with the cursor at
  // 41; 16 would end at 41 and move to row 21. From column 1, 41 characters stay on row 20 and
  // only the last one wraps, which leaves the cursor at 21,2.
  const Case cases[] = {
      {26, 22, 21, 1, 21, 23},
      {26, 14, 20, 26, 20, 40},
      {26, 15, 20, 26, 20, 41},
      {26, 16, 21, 1, 21, 17},
      {1, 40, 20, 1, 20, 41},
      {1, 41, 20, 1, 21, 2},
      {1, 256, 20, 1, 24, 17},
      {2, 39, 20, 2, 20, 41},
      {2, 256, 21, 1, 24, 17},
  };
  for (const Case& c : cases) {
    setGraphicsMode();
    paintBackground(8);
    moveTextCursor(20, c.column);
    const std::string text = sampleText(c.length);
    printText(text, false);
    SCOPED_TRACE(::testing::Message() << c.length << " characters at column " << c.column);
    // 256 characters fill six rows of 40 and 16 columns of a seventh, more than the rows down to
    // 24 can hold. The screen scrolls, and the cursor ends at 24,17 whether the text began on row
    // 20 or 21.
    EXPECT_EQ(textCursor().row, c.endRow);
    EXPECT_EQ(textCursor().column, c.endColumn);
    if (c.endRow < 24) {  // texts that scrolled are checked elsewhere
      expectCellShows(c.firstRow, c.firstColumn, text[0], 15);
      if (c.firstRow != 20) {
        EXPECT_TRUE(cellIsSolid(20, c.column, 8)) << "the old row is left alone";
      }
    }
  }
}

TEST_F(Display, TextWrapsBeforeACharacterDueBeyondColumn40) {
  paintBackground(8);
  moveTextCursor(3, 1);
  const std::string text = sampleText(45);
  printText(text, false);
  for (int i = 0; i < 40; ++i) expectCellShows(3, 1 + i, text[i], 15);
  for (int i = 40; i < 45; ++i) expectCellShows(4, i - 39, text[i], 15);
  EXPECT_TRUE(cellIsSolid(4, 6, 8));
}

TEST_F(Display, LineEndFromBeyondTheRowAdvancesOneRowOnly) {
  // Column 41 means a full row whose wrap is still pending. moveTextCursor refuses that column on
  // the graphics screen, so the test gets there by printing 15 characters from column 26. A wrap
  // done early would make the line end below advance to row 22.
  moveTextCursor(20, 26);
  printText(sampleText(15), false);
  EXPECT_EQ(textCursor().column, 41);
  printText("", true);
  EXPECT_EQ(textCursor().row, 21);
  EXPECT_EQ(textCursor().column, 1);

  moveTextCursor(20, 26);
  printText(sampleText(15), true);
  EXPECT_EQ(textCursor().row, 21);
  EXPECT_EQ(textCursor().column, 1);

  moveTextCursor(20, 26);
  printText(sampleText(15), false);
  printText("Z", false);
  expectCellShows(21, 1, 'Z', 15);
  EXPECT_EQ(textCursor().row, 21);
  EXPECT_EQ(textCursor().column, 2);
}

TEST_F(Display, BlanksEraseTheirCellsToAttribute0WhateverTheForeground) {
  paintBackground(8);
  for (const int ink : {15, 0, 8}) {
    setForeground(ink);
    // Pixel rows 184 to 191 are text row 24, since 8 * (24 - 1) = 184. The strip is refilled on
    // each pass because the blanks of the pass before left 0 in it.
    fillBox(0, 184, 319, 191, 9);
    moveTextCursor(24, 28);
    printText("     ", false);
    for (int column = 28; column <= 32; ++column)
      EXPECT_TRUE(cellIsSolid(24, column, 0)) << "foreground " << ink << " column " << column;
    EXPECT_TRUE(cellIsSolid(24, 27, 9));
    EXPECT_TRUE(cellIsSolid(24, 33, 9));
  }
}

TEST_F(Display, EveryPrintableCharacterHasItsPcFontShape) {
  const auto path = referenceDataFile("font-8x8-cp437.txt");
  ASSERT_TRUE(std::filesystem::exists(path)) << "no font data file at " << path;
  const auto table = readDataTable(path, 16);
  ASSERT_EQ(table.size(), 256u);
  paintBackground(8);
  setForeground(12);
  std::string printable;
  for (int c = 32; c <= 126; ++c) printable += static_cast<char>(c);
  moveTextCursor(1, 1);
  printText(printable, false);
  // The 95 characters start at column 1, so they run on without a fit break over rows 1 and 2 and
  // 15 columns of row 3. Index 40 is expected at row 2, column 1.
  for (int i = 0; i < static_cast<int>(printable.size()); ++i) {
    const auto code = static_cast<unsigned char>(printable[i]);
    std::array<std::uint8_t, 8> glyph{};
    for (int r = 0; r < 8; ++r) glyph[r] = static_cast<std::uint8_t>(table.at(code)[r]);
    expectCell(1 + i / 40, 1 + i % 40, code, 12, glyph);
  }
  // Printing covers only 95 codes, so the font array is compared directly for all 256. Each code
  // has eight consecutive bytes: code 65 takes indexes 520 to 527.
  for (int code = 0; code < 256; ++code)
    for (int r = 0; r < 8; ++r) EXPECT_EQ(font8x8()[code * 8 + r], table.at(code)[r]) << "code " << code;
}

TEST_F(Display, LineEndOnTheLastTextRowScrollsRows1To24AndLeavesRow25) {
  for (const int from : {24, 25}) {
    setGraphicsMode();
    for (int row = 1; row <= 25; ++row) fillBox(0, 8 * (row - 1), 319, 8 * row - 1, row);
    setPixel(5, 8, 100);  // the top pixel row of text row 2
    moveTextCursor(from, 10);
    printText("", true);
    SCOPED_TRACE(::testing::Message() << "line end on row " << from);
    EXPECT_EQ(textCursor().row, 24);
    EXPECT_EQ(textCursor().column, 1);
    // Each row was filled with its own number, so after the scroll row r shows colour r + 1. Row 1
    // has 2559 such pixels, not 2560, because the marker set in row 2 came up with it.
    for (int row = 1; row <= 23; ++row)
      EXPECT_EQ(countPixels(row + 1, 0, 8 * (row - 1), 319, 8 * row - 1), 8 * 320 - (row == 1)) << "row " << row;
    EXPECT_EQ(pixelAt(5, 0), 100) << "pixel row 8 moved up to 0";
    EXPECT_EQ(countPixels(0, 0, 184, 319, 191), 8 * 320) << "row 24 refilled with 0";
    EXPECT_EQ(countPixels(25, 0, 192, 319, 199), 8 * 320) << "pixel rows 192..199 stay";
  }
}

TEST_F(Display, TextWrappingOnRow24ScrollsTheRowUp) {
  moveTextCursor(24, 1);
  // The first 40 characters fill row 24. The wrap then scrolls them to row 23, and the last two
  // follow on the emptied row 24.
  const std::string text = sampleText(42);
  printText(text, false);
  expectCellShows(23, 1, text[0], 15);
  expectCellShows(23, 40, text[39], 15);
  expectCellShows(24, 1, text[40], 15);
  expectCellShows(24, 2, text[41], 15);
  EXPECT_TRUE(cellIsSolid(24, 3, 0));
  EXPECT_EQ(textCursor().row, 24);
  EXPECT_EQ(textCursor().column, 3);
}

TEST_F(Display, NumberTextHasASignDigitsAndATrailingBlank) {
  // A value that is not negative has a blank where the minus sign would stand. INT32_MIN is a case
  // of its own because its magnitude, 2147483648, does not fit a signed 32-bit integer.
  const std::pair<std::int32_t, const char*> cases[] = {
      {255, " 255 "},       {-1, "-1 "},         {0, " 0 "},
      {32767, " 32767 "},   {-32768, "-32768 "}, {2147483647, " 2147483647 "},
      {INT32_MIN, "-2147483648 "},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(numberText(value), text) << value;
}

TEST_F(Display, PrintNumberWritesItsTextUnderTheFitRule) {
  paintBackground(8);
  moveTextCursor(4, 32);
  printNumber(255, false);
  EXPECT_TRUE(cellIsSolid(4, 32, 0));
  expectCellShows(4, 33, '2', 15);
  expectCellShows(4, 34, '5', 15);
  expectCellShows(4, 35, '5', 15);
  EXPECT_TRUE(cellIsSolid(4, 36, 0));
  EXPECT_TRUE(cellIsSolid(4, 37, 8));
  EXPECT_EQ(textCursor().column, 37);

  moveTextCursor(6, 1);
  printNumber(-1, false);
  expectCellShows(6, 1, '-', 15);
  expectCellShows(6, 2, '1', 15);
  EXPECT_TRUE(cellIsSolid(6, 3, 0));

  moveTextCursor(8, 36);  // " 255 " fills columns 36..40 exactly
  printNumber(255, false);
  EXPECT_EQ(textCursor().row, 8);
  EXPECT_EQ(textCursor().column, 41);
  moveTextCursor(10, 37);  // the trailing blank no longer fits
  // The five characters would end at 37 + 5 - 1 = 41, so the whole text moves to row 11. Its
  // leading blank takes column 1 and the first digit column 2.
  printNumber(255, true);
  expectCellShows(11, 2, '2', 15);
  EXPECT_EQ(textCursor().row, 12);
  EXPECT_EQ(textCursor().column, 1);
}

// --- Text on the text screen and before the first mode switch --------------------------

TEST_F(Display, TextScreenKeepsItsCharactersAndWritesThemToTheTerminal) {
  setTextMode();
  printText("HELLO", true);
  printText(std::string(80, 'a'), true);
  printText(std::string(81, 'b'), false);
  moveTextCursor(5, 75);
  // Ten characters from column 75 would end at 84, beyond column 80, so they start on row 6. The
  // terminal receives a single line end between the lone b and the digits, although the cursor
  // went from row 4 to row 6.
  printText("0123456789", false);
  EXPECT_EQ(host_.terminal, "HELLO\n" + std::string(80, 'a') + "\n" + std::string(80, 'b') + "\nb" +
                                   "\n0123456789");
  // The characters are kept row by row, 80 to a row, so row r begins at index (r - 1) * 80: row 4
  // at 240 and row 6 at 400.
  const auto& screen = textScreen();
  EXPECT_EQ(std::string(screen.data(), 6), "HELLO ");
  EXPECT_EQ(std::string(screen.data() + 80, 80), std::string(80, 'a'));
  EXPECT_EQ(std::string(screen.data() + 160, 80), std::string(80, 'b'));
  EXPECT_EQ(std::string(screen.data() + 240, 1), "b");
  EXPECT_EQ(std::string(screen.data() + 400, 11), "0123456789 ");
  EXPECT_EQ(textCursor().row, 6);
  EXPECT_EQ(textCursor().column, 11);
}

TEST_F(Display, TextScreenScrollsRows1To24) {
  setTextMode();
  for (int row = 1; row <= 25; ++row) {
    moveTextCursor(row, 1);
    printText(std::string(1, static_cast<char>('A' + row - 1)), false);
  }
  moveTextCursor(24, 5);
  printText("", true);
  const auto& screen = textScreen();
  for (int row = 1; row <= 23; ++row) EXPECT_EQ(screen[(row - 1) * 80], 'A' + row) << "row " << row;
  EXPECT_EQ(screen[23 * 80], ' ');
  EXPECT_EQ(screen[24 * 80], 'Y') << "row 25 stays";
  EXPECT_EQ(textCursor().row, 24);
}

TEST_F(Display, ClearScreenOnTheTextScreenClearsTheTerminal) {
  setTextMode();
  printText("HELLO", false);
  // Taken just before the call, so that clears made by earlier calls do not count.
  const int clears = host_.terminalClears;
  clearScreen();
  EXPECT_EQ(host_.terminalClears, clears + 1);
  EXPECT_EQ(textScreen()[0], ' ');
  EXPECT_EQ(textCursor().column, 1);
}

TEST_F(Display, TextBeforeTheFirstModeSwitchGoesToTheTerminal) {
  resetDisplay();
  printText("Requires VGA!", true);
  EXPECT_EQ(host_.terminal, "Requires VGA!\n");
  EXPECT_EQ(countPixels(0), screenWidth * screenHeight);
}

}  // namespace
