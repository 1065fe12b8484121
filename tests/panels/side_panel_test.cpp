// Tests of the side panel: seventeen lines of the text store, the help pages and the
// quit question.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "panels/side_panel.h"
#include "panels/text_store.h"
#include "platform/display/display.h"
#include "platform/errors/errors.h"
#include "platform/keyboard/keyboard.h"
#include "support/case_names.h"
#include "support/headless_test.h"
#include "support/recorded_errors.h"
#include "support/screen_text.h"

namespace {

using caseNames::PrintTo;

// Fixture that puts the headless display into graphics mode before each test. The tests call the
// panel functions and then read the drawn rows back from the screen, next to the text store's
// cursor and the help count.
class SidePanelTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    // No test here raises an error: one that arises fails the test where it is raised.
    setErrorHandler(failAtError);
    // Comes after the handler is set, so an error raised by the mode change fails the test too.
    setGraphicsMode();
  }
  // Reads panel row `i`, counted from 0: row 16 is the panel's last line.
  static std::string panelRow(int i, int foreground) {
    return screenText(panelTopRow + i, panelColumn, panelWidth, foreground);
  }
};

TEST_F(SidePanelTest, PrintPanelShowsSeventeenLinesInTheForegroundAndNothingBeside) {
  // Colour 3 differs from the text's 15 and marks the whole screen, so a pixel drawn beside the
  // panel shows up below.
  fillBox(0, 0, 319, 199, 3);
  setForeground(15);
  seekLine(149);
  printPanel();
  // Seventeen lines read from 149 on leave the cursor at 149 + 17 = 166, the first line of the
  // next block.
  EXPECT_EQ(textStoreCursorLine(), 166);
  const char* quitPanel[17] = {
      "              ", "    quit      ", "              ", " Press RETURN ", " to confirm,  ",
      " or any other ", " key to       ", " continue.    ", "              ", "              ",
      "  Varnoke v1  ", "              ", "     by       ", "              ", "  Rudovesko   ",
      "              ", " January 1991 "};
  for (int i = 0; i < panelRows; ++i) EXPECT_EQ(panelRow(i, 15), quitPanel[i]) << "panel row " << i;
  EXPECT_EQ(foreground(), 15);
  // Pixels x 200..311, y 40..175 are the panel; its neighbours are untouched.
  for (int y = 30; y < 185; ++y) {
    EXPECT_EQ(pixelAt(199, y), 3) << "y " << y;
    EXPECT_EQ(pixelAt(312, y), 3) << "y " << y;
  }
  // The rows just above and below the panel, from ten pixels left of it to the screen's right
  // edge, so the corners are covered too.
  for (int x = 190; x < 320; ++x) {
    EXPECT_EQ(pixelAt(x, 39), 3) << "x " << x;
    EXPECT_EQ(pixelAt(x, 176), 3) << "x " << x;
  }
}

TEST_F(SidePanelTest, HelpPagesCycleFromPageOne) {
  // Six calls go past the wrap: the fifth must show page 1 again, with the count back at 1 rather
  // than 5.
  const char* lastRows[] = {"1of4 F1=More..", "2of4 F1=More..", "3of4 F1=More..", "4of4 F1=More..",
                            "1of4 F1=More..", "2of4 F1=More.."};
  const int pageCounts[] = {1, 2, 3, 4, 1, 2};
  for (int call = 0; call < 6; ++call) {
    // Set anew before each call, so that the 8 found afterwards can only come from showHelpPage.
    setForeground(15);
    showHelpPage();
    EXPECT_EQ(panelRow(16, 8), lastRows[call]) << "call " << call + 1;
    EXPECT_EQ(sidePanel.helpPage, pageCounts[call]) << "call " << call + 1;
    EXPECT_EQ(foreground(), 8);
  }
  // The sixth call left page 2 on the panel.
  EXPECT_EQ(panelRow(1, 8), " Hold CTRL    ");
}

TEST_F(SidePanelTest, AHelpCountOfFourRestartsTheHelpText) {
  showHelpPage();
  showHelpPage();
  // Another reader took the cursor away and set the count to 4.
  sidePanel.helpPage = 4;
  seekLine(166);
  showHelpPage();
  EXPECT_EQ(panelRow(0, 8), "  Varnoke v1  ");
  EXPECT_EQ(panelRow(16, 8), "1of4 F1=More..");
  EXPECT_EQ(sidePanel.helpPage, 1);
}

// One answer to the quit question: the events played while it waits, and whether they confirm.
struct QuitAnswer {
  const char* name;
  std::vector<ScriptStep> script;
  bool confirmed;
};

class QuitQuestion : public SidePanelTest, public ::testing::WithParamInterface<QuitAnswer> {};

TEST_P(QuitQuestion, OnlyReturnConfirms) {
  const QuitAnswer& answer = GetParam();
  // Two pages bring the count to 2, so the 4 and the 1 expected below must both be set by
  // confirmQuit.
  showHelpPage();
  showHelpPage();
  setForeground(8);
  host_.setScript(answer.script);
  const bool confirmed = confirmQuit();
  EXPECT_EQ(confirmed, answer.confirmed);
  EXPECT_FALSE(keyWaiting()) << "the answering key is used up";
  if (confirmed) {
    EXPECT_EQ(panelRow(1, 8), "    quit      ");
    // A count of 4 makes the next help call start again at page 1.
    EXPECT_EQ(sidePanel.helpPage, 4);
  } else {
    // A refusal has already put help page 1 back over the question.
    EXPECT_EQ(panelRow(0, 8), "  Varnoke v1  ");
    EXPECT_EQ(panelRow(16, 8), "1of4 F1=More..");
    EXPECT_EQ(sidePanel.helpPage, 1);
  }
}

// ShiftAlone is a key that goes down without leaving a key to read: it ends the wait and counts as
// a refusal.
INSTANTIATE_TEST_SUITE_P(
    Answers, QuitQuestion,
    ::testing::Values(QuitAnswer{"Return", {script::key(keys::enter)}, true},
                      QuitAnswer{"EscAgain", {script::key(keys::escape)}, false},
                      QuitAnswer{"Letter", {script::key(characterKey('y'))}, false},
                      QuitAnswer{"Space", {script::key(keys::space)}, false},
                      QuitAnswer{"ExtendedKey", {script::key(keys::right)}, false},
                      QuitAnswer{"ShiftAlone", {script::keyDown(), script::idle()}, false}),
    [](const ::testing::TestParamInfo<QuitAnswer>& c) { return std::string(c.param.name); });

TEST_F(SidePanelTest, AKeyTypedAheadOfTheQuitPanelDecides) {
  // Return was waiting before the question; the key that then goes down only ends
  // the wait.
  pushKey(keys::enter);
  host_.setScript({script::key(characterKey('n'))});
  EXPECT_TRUE(confirmQuit());

  // Drops the 'n' left over from the first half, which would otherwise be what the last readKey
  // returns.
  resetKeyboard();
  pushKey(characterKey('n'));
  host_.setScript({script::key(keys::enter)});
  EXPECT_FALSE(confirmQuit());
  EXPECT_EQ(readKey(), keys::enter) << "the later key stays in the buffer";
}

TEST_F(SidePanelTest, OnlyAKeyGoingDownEndsTheWaitForTheAnswer) {
  // Time passes with no event before Return goes down: the question still waits.
  host_.setScript({script::idle(), script::idle(), script::key(keys::enter)});
  EXPECT_TRUE(confirmQuit());
  // Both idle steps were played, so the wait did not end before Return.
  EXPECT_TRUE(host_.scriptDone());
}

TEST_F(SidePanelTest, TheQuitPanelIsDrawnInTheCallersForeground) {
  // 12 is neither the help pages' 8 nor the 15 used elsewhere, so a fixed colour in confirmQuit
  // would fail here.
  setForeground(12);
  host_.setScript({script::key(keys::enter)});
  EXPECT_TRUE(confirmQuit());
  EXPECT_EQ(panelRow(1, 12), "    quit      ");
  EXPECT_EQ(panelRow(3, 12), " Press RETURN ");
}

}  // namespace
