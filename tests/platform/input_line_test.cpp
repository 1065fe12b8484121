// Tests of the line input: the editing keys, overwrite and insert mode, the
// insertion-point mark, wrapping and scrolling, and Ctrl-C.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/display/display.h"
#include "platform/errors/errors.h"
#include "platform/keyboard/keyboard.h"
#include "program/input_line.h"
#include "support/headless_test.h"
#include "support/recorded_errors.h"

namespace {

// One glyph's pixel: the foreground where the font sets it, 0 elsewhere.
std::uint8_t glyphPixel(char c, int x, int y, int fg) {
  // The font table holds eight bytes for each character, one for each pixel row from the top, so
  // row 2 of 'A' (65) is byte 522. The cast keeps characters above 127 from giving a negative
  // index where char is signed.
  const std::uint8_t bits = font8x8()[static_cast<unsigned char>(c) * 8 + y];
  // The leftmost pixel is the top bit: x 0 tests 0x80 and x 7 tests 0x01.
  return (bits & (0x80 >> x)) ? static_cast<std::uint8_t>(fg) : 0;
}

// Whether the text cell shows `c` in `fg`; from pixel row `invertedFrom` down the
// cell is expected inverted against `fg` (the insertion-point mark).
::testing::AssertionResult cellShows(int row, int column, char c, int fg, int invertedFrom = 8) {
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      std::uint8_t want = glyphPixel(c, x, y, fg);
      // The exclusive or swaps the two values: a glyph pixel in `fg` becomes 0 and a background 0
      // becomes `fg`. With the default of 8 no row is reached, 0 inverts the whole cell and 4 only
      // rows 4 to 7.
      if (y >= invertedFrom) want = static_cast<std::uint8_t>(want ^ fg);
      // Text rows and columns count from 1, pixels from 0: cell (14, 26) starts at pixel (200,
      // 104).
      const int px = (column - 1) * 8 + x, py = (row - 1) * 8 + y;
      if (pixelAt(px, py) != want) {
        return ::testing::AssertionFailure()
               << "cell (" << row << ", " << column << ") pixel (" << px << ", " << py << ") is "
               << int(pixelAt(px, py)) << ", expected " << int(want) << " for '" << c << "'";
      }
    }
  }
  return ::testing::AssertionSuccess();
}

// A piece of a key script: a C string types its characters, a KeyCode is one key.
struct Keys {
  // Both constructors are left implicit so that a braced list can mix plain strings and key codes,
  // as in {"abc", keys::left, "X"}.
  Keys(const char* text) : steps(script::typed(text)) {}
  Keys(const KeyCode& key) : steps{script::key(key)} {}
  std::vector<ScriptStep> steps;
};

std::vector<ScriptStep> keySteps(std::initializer_list<Keys> pieces) {
  std::vector<ScriptStep> all;
  for (const Keys& p : pieces) all.insert(all.end(), p.steps.begin(), p.steps.end());
  return all;
}

class InputLineTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    setGraphicsMode();
  }
  // Types the pieces into an input with an empty prompt and returns the line. The pieces have to
  // end the input themselves with Enter: a script that runs dry makes inputLine throw ScriptEnded
  // instead of returning.
  std::string typeLine(std::initializer_list<Keys> pieces) {
    host_.setScript(keySteps(pieces));
    return inputLine("");
  }
};

TEST_F(InputLineTest, ALongNameWrapsOntoColumnOneOfTheNextRow) {
  moveTextCursor(14, 26);
  const std::string name = "ABCDEFGHIJKLMNOPQRST";
  EXPECT_EQ(typeLine({name.c_str(), keys::enter}), name);

  // A row has 40 columns, so columns 26 to 40 take the first 15 characters and the other five go
  // to columns 1 to 5 of row 15.
  for (int i = 0; i < 15; ++i) EXPECT_TRUE(cellShows(14, 26 + i, name[i], 15));
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(cellShows(15, 1 + i, name[15 + i], 15));
  EXPECT_TRUE(cellShows(15, 6, ' ', 15));  // the mark has gone from the cell after the line
  // Enter goes to the row below the line's last row, not below the row it started on.
  EXPECT_EQ(textCursor().row, 16);
  EXPECT_EQ(textCursor().column, 1);
}

TEST_F(InputLineTest, EscEmptiesTheLineWithoutEndingTheInput) {
  moveTextCursor(12, 26);
  // Typing only two characters after the Esc leaves the third cell uncovered, so it shows whether
  // Esc also cleared the old line from the screen.
  EXPECT_EQ(typeLine({"ABC", keys::escape, "XY", keys::enter}), "XY");
  EXPECT_TRUE(cellShows(12, 26, 'X', 15));
  EXPECT_TRUE(cellShows(12, 27, 'Y', 15));
  EXPECT_TRUE(cellShows(12, 28, ' ', 15));  // the C is gone
}

TEST_F(InputLineTest, EnterOnAnEmptyLineReturnsTheEmptyTextAndEndsTheLine) {
  moveTextCursor(12, 26);
  EXPECT_EQ(typeLine({keys::enter}), "");
  EXPECT_EQ(textCursor().row, 13);
  EXPECT_EQ(textCursor().column, 1);
  EXPECT_TRUE(cellShows(12, 26, ' ', 15));
}

// One editing case: the keys without the closing Enter, which the loop adds, the line they must
// give and the number of beeps they must cause.
struct EditCase {
  const char* name;
  std::vector<ScriptStep> keys;
  std::string expected;
  int beeps;
};

TEST_F(InputLineTest, EditingKeys) {
  // The X typed late in most cases is a probe: where it lands shows the insertion point, and
  // whether it replaces a character shows the mode. After "abc" and two Lefts the point is on the
  // b, so X gives "aXc" when overwriting and "aXbc" when inserting. In "Backspace overwriting" the
  // point is on the c of "abcd"; Backspace takes out the b, and X then replaces the c, giving
  // "aXd".
  const std::vector<EditCase> cases = {
      {"overwrite at start", keySteps({"abc", keys::left, keys::left, "X"}), "aXc", 0},
      {"insert mode", keySteps({"abc", keys::left, keys::left, keys::insert, "X"}), "aXbc", 0},
      {"Ctrl+R toggles insert", keySteps({"abc", keys::home, keys::ctrlR, "X"}), "Xabc", 0},
      {"Ins twice is overwrite", keySteps({"abc", keys::home, keys::insert, keys::insert, "X"}), "Xbc", 0},
      {"Left ends insert", keySteps({"abc", keys::insert, keys::left, "X"}), "abX", 0},
      {"Home ends insert", keySteps({"abc", keys::insert, keys::home, "X"}), "Xbc", 0},
      {"Backspace keeps insert", keySteps({"abcd", keys::left, keys::left, keys::insert, keys::backspace, "X"}),
       "aXcd", 0},
      {"Backspace overwriting", keySteps({"abcd", keys::left, keys::left, keys::backspace, "X"}), "aXd", 0},
      {"Backspace at start", keySteps({"ab", keys::home, keys::backspace, "X"}), "Xb", 0},
      {"Del", keySteps({"abcd", keys::home, keys::del}), "bcd", 0},
      {"Del keeps insert", keySteps({"abcd", keys::home, keys::insert, keys::del, "X"}), "Xbcd", 0},
      {"Del at end", keySteps({"ab", keys::del}), "ab", 0},
      {"Left at start", keySteps({"ab", keys::home, keys::left, "X"}), "Xb", 0},
      {"Right moves", keySteps({"ab", keys::home, keys::right, "X"}), "aX", 0},
      {"Right at end types a blank", keySteps({"ab", keys::right, "c"}), "ab c", 0},
      {"Ctrl+K", keySteps({"abc", keys::ctrlK, "X"}), "Xbc", 0},
      {"End", keySteps({"abc", keys::home, keys::end, "X"}), "abcX", 0},
      {"Ctrl+N", keySteps({"abc", keys::home, keys::ctrlN, "X"}), "abcX", 0},
      {"End ends insert", keySteps({"abc", keys::home, keys::insert, keys::end, keys::left, "X"}), "abX", 0},
      {"word left", keySteps({"one two three", keys::ctrlLeft, "X"}), "one two Xhree", 0},
      {"word left twice", keySteps({"one two three", keys::ctrlLeft, keys::ctrlB, "X"}), "one Xwo three", 0},
      {"word left inside a word", keySteps({"one two", keys::left, keys::left, keys::ctrlLeft, "X"}), "one Xwo", 0},
      {"word left at start", keySteps({"one", keys::home, keys::ctrlLeft, "X"}), "Xne", 0},
      {"word right", keySteps({"one two three", keys::home, keys::ctrlRight, "X"}), "one Xwo three", 0},
      {"word right twice", keySteps({"one two three", keys::home, keys::ctrlF, keys::ctrlF, "X"}), "one two Xhree",
       0},
      {"word right over blanks", keySteps({"a   b", keys::home, keys::ctrlRight, "X"}), "a   X", 0},
      {"word right from the last word", keySteps({"one two", keys::home, keys::ctrlRight, keys::ctrlRight, "X"}),
       "one twoX", 0},
      {"word move ends insert", keySteps({"one two", keys::home, keys::insert, keys::ctrlRight, "X"}), "one Xwo", 0},
      {"Ctrl+End", keySteps({"abcdef", keys::home, keys::right, keys::right, keys::ctrlEnd}), "ab", 0},
      {"Ctrl+E", keySteps({"abcdef", keys::left, keys::left, keys::ctrlE, "X"}), "abcdX", 0},
      {"Ctrl+End ends insert", keySteps({"abcdef", keys::left, keys::left, keys::insert, keys::ctrlEnd, keys::home,
                                         "X"}),
       "Xbcd", 0},
      {"Ctrl+U", keySteps({"abc", keys::ctrlU, "d"}), "d", 0},
      {"Esc ends insert", keySteps({"abc", keys::insert, keys::escape, "de", keys::home, "X"}), "Xe", 0},
      {"Tab to 8", keySteps({"ab", keys::tab, "X"}), "ab      X", 0},
      {"Tab at 8 goes to 16", keySteps({"abcdefgh", keys::tab, "X"}), "abcdefgh        X", 0},
      {"Tab overwriting", keySteps({"abcdefghij", keys::home, keys::tab, "Z"}), "        Zj", 0},
      {"Tab keeps insert", keySteps({"abcdefghij", keys::home, keys::insert, keys::tab, "Z"}), "        Zabcdefghij",
       0},
      {"function keys and Ctrl+Enter are ignored",
       keySteps({"ab", keys::f1, extendedKey(68), extendedKey(133), extendedKey(134), keys::ctrlEnter, "c"}), "abc",
       0},
      {"Up, Down, Alt+letter, Alt+digit and control keys beep",
       keySteps({"ab", keys::up, keys::down, extendedKey(30), extendedKey(120), characterKey(1), "c"}), "abc", 5},
  };
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.name);
    // All the cases run within one test, so the fixture's SetUp does not come between them; each
    // has to start from a fresh display and keyboard, with graphics mode set again after the
    // reset.
    resetDisplay();
    resetKeyboard();
    setGraphicsMode();
    // The host adds up beeps across inputs, so the count starts again for each case.
    host_.beeps = 0;
    std::vector<ScriptStep> steps = c.keys;
    steps.push_back(script::key(keys::enter));
    host_.setScript(steps);
    EXPECT_EQ(inputLine(""), c.expected);
    EXPECT_EQ(host_.beeps, c.beeps);
  }
}

TEST_F(InputLineTest, TheLineHoldsAtMost255Characters) {
  const std::string full(255, 'a');
  // The 256th character beeps and is not taken; overwriting a full line is fine.
  EXPECT_EQ(typeLine({full.c_str(), "b", keys::home, "c", keys::enter}), "c" + full.substr(1));
  // Only the "b" beeps: "c" replaces the first character, and the length stays 255.
  EXPECT_EQ(host_.beeps, 1);

  host_.beeps = 0;
  moveTextCursor(1, 1);
  // The Right after the refused "d" merely moves within the line. The one after End would have to
  // add a blank, as Right at the end does, and there is no room for it.
  EXPECT_EQ(typeLine({full.c_str(), keys::home, keys::insert, "d", keys::right, keys::end, keys::right,
                      keys::enter}),
            full);
  EXPECT_EQ(host_.beeps, 2);  // insert into a full line; Right at its end
}

TEST_F(InputLineTest, TheInsertionPointIsShownByInvertingItsCellAgainstTheForeground) {
  setForeground(12);
  moveTextCursor(14, 26);
  host_.setScript(keySteps({"AB"}));
  // Without an Enter the input runs out of keys and is left by the exception, which keeps the mark
  // on the screen to be looked at; a finished input removes it.
  EXPECT_THROW(inputLine(""), ScriptEnded);
  EXPECT_TRUE(cellShows(14, 26, 'A', 12));
  EXPECT_TRUE(cellShows(14, 27, 'B', 12));
  EXPECT_TRUE(cellShows(14, 28, ' ', 12, 0));  // overwrite mode: the whole cell

  // The abandoned input left its text and mark behind, so the keyboard and the screen are cleared
  // before the next one.
  resetKeyboard();
  clearScreen();
  moveTextCursor(14, 26);
  host_.setScript(keySteps({"AB", keys::left}));
  EXPECT_THROW(inputLine(""), ScriptEnded);
  EXPECT_TRUE(cellShows(14, 27, 'B', 12, 0));  // on a character: its pixels inverted
  EXPECT_TRUE(cellShows(14, 28, ' ', 12));     // and gone from where it was

  resetKeyboard();
  clearScreen();
  moveTextCursor(14, 26);
  host_.setScript(keySteps({"AB", keys::home, keys::insert}));
  EXPECT_THROW(inputLine(""), ScriptEnded);
  EXPECT_TRUE(cellShows(14, 26, 'A', 12, 4));  // insert mode: the lower half
  EXPECT_TRUE(cellShows(14, 27, 'B', 12));
}

TEST_F(InputLineTest, TheLineEndMarkStandsOnColumnOneOfTheNextRowAfterAFullRow) {
  // Five characters from column 36 fill the row exactly up to column 40.
  moveTextCursor(14, 36);
  host_.setScript(keySteps({"ABCDE"}));
  EXPECT_THROW(inputLine(""), ScriptEnded);
  EXPECT_TRUE(cellShows(14, 40, 'E', 15));
  EXPECT_TRUE(cellShows(15, 1, ' ', 15, 0));
}

TEST_F(InputLineTest, ALineWrappingOffTheLastTextRowScrollsAndIsRedrawnWhereItMovedTo) {
  moveTextCursor(24, 35);
  // Six characters fill row 24; the seventh scrolls the text area up one row. The
  // line end after Enter scrolls it once more.
  EXPECT_EQ(typeLine({"ABCDEFGHIJ", keys::home, "X", keys::enter}), "XBCDEFGHIJ");
  const std::string shown = "XBCDEFGHIJ";
  // The line began on row 24 and was scrolled twice, so its first part is now on row 22 and the
  // wrapped part on row 23. The X typed after Home must stand at the start of the moved line, not
  // where the line first began.
  for (int i = 0; i < 6; ++i) EXPECT_TRUE(cellShows(22, 35 + i, shown[i], 15));
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(cellShows(23, 1 + i, shown[6 + i], 15));
  EXPECT_TRUE(cellShows(23, 5, ' ', 15));
  // A blank cell here shows that the line was not moved or drawn one row too high.
  EXPECT_TRUE(cellShows(21, 35, ' ', 15));
  EXPECT_EQ(textCursor().row, 24);
  EXPECT_EQ(textCursor().column, 1);
}

TEST_F(InputLineTest, CtrlCWritesBreakAndEndsTheProgramWithStatusZero) {
  moveTextCursor(14, 26);
  host_.setScript(keySteps({"AB", keys::ctrlC}));
  // The exception is caught by hand, as its status has to be read; if inputLine returns normally,
  // FAIL ends the test there.
  try {
    inputLine("");
    FAIL() << "inputLine returned";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.status, 0);
  }
  const std::string text = "AB*Break*";
  for (int i = 0; i < static_cast<int>(text.size()); ++i) EXPECT_TRUE(cellShows(14, 26 + i, text[i], 15));
  // The nine characters end in column 34, so this is the cell after them, which must carry no
  // mark.
  EXPECT_TRUE(cellShows(14, 35, ' ', 15));
}

}  // namespace
