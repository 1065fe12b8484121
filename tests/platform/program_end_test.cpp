// Tests of the ends of the program: the fatal error report, its wait for a key, the
// end after an error and the normal end, which close the files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <regex>
#include <string>
#include <vector>

#include "platform/display/display.h"
#include "platform/errors/errors.h"
#include "platform/files/files.h"
#include "platform/keyboard/keyboard.h"
#include "program/program_end.h"
#include "support/headless_test.h"
#include "support/recorded_errors.h"
#include "support/scratch_folder.h"

namespace {

// A headless host on the text screen, so that an error taken as fatal shows as the
// end of the program rather than as a crash.
class ProgramEndTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    setTextMode();
  }
  void TearDown() override {
    HeadlessTest::TearDown();
    setFileRoot(".");
  }

  std::string textRow(int row) {
    const auto& screen = textScreen();
    const auto start = screen.begin() + (row - 1) * textColumns;
    std::string text(start, start + textColumns);
    return text.substr(0, text.find_last_not_of(' ') + 1);
  }

  // Runs `action` and returns the exit status of the ProgramEnd it throws.
  template <class Action>
  int exitStatusOf(Action action) {
    try {
      action();
    } catch (const ProgramEnd& end) {
      return end.status;
    }
    ADD_FAILURE() << "the program did not end";
    return -1;
  }
};



const std::regex reportFor62At10(
    "Input past end of file in line 10 of module VARNOKE  at address [0-9A-F]{4}:[0-9A-F]{4}");

TEST_F(ProgramEndTest, AFatalErrorWritesItsReportAndEndsWith255) {
  setTextMode();
  setCurrentLine(10);
  EXPECT_EQ(exitStatusOf([] { raiseError(62); }), 255);
  EXPECT_EQ(textRow(1), "");
  EXPECT_TRUE(std::regex_match(textRow(2), reportFor62At10)) << textRow(2);
  EXPECT_EQ(textRow(3), "");  // not interactive: no prompt
  EXPECT_EQ(host_.terminalKeyWaits, 0);
  EXPECT_EQ(textCursor().row, 3);
  EXPECT_EQ(textCursor().column, 1);
}

TEST_F(ProgramEndTest, AtATerminalTheReportWaitsForAKey) {
  host_.setTerminalInteractive(true);
  setTextMode();
  printText("exit text", true);
  setCurrentLine(10);
  EXPECT_EQ(exitStatusOf([] { fatalError(62, 10); }), 255);
  EXPECT_EQ(textRow(1), "exit text");
  EXPECT_EQ(textRow(2), "");
  EXPECT_TRUE(std::regex_match(textRow(3), reportFor62At10)) << textRow(3);
  EXPECT_EQ(textRow(4), "");
  EXPECT_EQ(textRow(5), "Hit any key to return to system");
  EXPECT_EQ(textCursor().row, 6);
  EXPECT_EQ(host_.terminalKeyWaits, 1);
}

TEST_F(ProgramEndTest, TheSamePlaceIsNamedForTheSameFailure) {
  setTextMode();
  exitStatusOf([] { fatalError(62, 10); });
  const std::string first = textRow(2);
  setTextMode();
  exitStatusOf([] { fatalError(62, 10); });
  EXPECT_EQ(textRow(2), first);
}

TEST_F(ProgramEndTest, ACodeWithoutAMessageIsAnUnprintableError) {
  setTextMode();
  setCurrentLine(4);
  EXPECT_EQ(exitStatusOf([] { raiseError(99); }), 255);
  EXPECT_TRUE(std::regex_match(
      textRow(2), std::regex("Unprintable error in line 4 of module VARNOKE  at address [0-9A-F]{4}:[0-9A-F]{4}")))
      << textRow(2);
}

ErrorAnswer raisesAgain(int code) {
  raisedCodes.push_back(code);
  raiseError(53);
  return ErrorAnswer::retry;
}

TEST_F(ProgramEndTest, AnErrorRaisedInsideTheHandlerIsFatal) {
  setTextMode();
  setCurrentLine(10);
  setErrorHandler(raisesAgain);
  EXPECT_EQ(exitStatusOf([] { raiseError(61); }), 255);
  EXPECT_EQ(raisedCodes, std::vector<int>{61});
  EXPECT_EQ(textRow(2).substr(0, 28), "File not found in line 10 of");
  // The handler is not left marked as running: the next error reaches it.
  setErrorHandler(recordAndResume);
  EXPECT_EQ(raiseError(5), ErrorAnswer::resume);
  EXPECT_EQ(raisedCodes, (std::vector<int>{61, 5}));
}

TEST_F(ProgramEndTest, OnTheGraphicsScreenTheKeyComesFromTheWindow) {
  host_.setTerminalInteractive(true);
  setGraphicsMode();
  ASSERT_TRUE(host_.graphicsOpen);
  const int clears = host_.terminalClears;
  pushKey(keys::enter);  // typed ahead: dropped
  host_.setScript({script::key(characterKey('x'))});
  EXPECT_EQ(exitStatusOf([] { fatalError(62, 10); }), 255);
  EXPECT_TRUE(host_.scriptDone());
  EXPECT_FALSE(keyWaiting());
  EXPECT_EQ(host_.terminalKeyWaits, 0);
  EXPECT_FALSE(host_.graphicsOpen);
  EXPECT_EQ(host_.terminalClears, clears);
  // On the 40 columns: a line end, the 73 characters of the report on rows 2 and 3,
  // a line end, the prompt on row 5 and a line end.
  EXPECT_EQ(textCursor().row, 6);
  EXPECT_EQ(textCursor().column, 1);
}

// Keys typed before the prompt but not yet taken from the window's events are typed
// ahead as well: they are dropped, and only the key after them ends the wait.
TEST_F(ProgramEndTest, KeysStillInTheWindowsEventsDoNotAnswerThePrompt) {
  host_.setTerminalInteractive(true);
  setGraphicsMode();
  host_.setScript({script::typedAhead({keys::space, keys::enter}), script::key(characterKey('x'))});
  EXPECT_EQ(exitStatusOf([] { fatalError(62, 10); }), 255);
  EXPECT_TRUE(host_.scriptDone());
  EXPECT_FALSE(keyWaiting());
}

TEST_F(ProgramEndTest, TheEndsCloseTheFiles) {
  const ScratchFolder folder("end");
  setFileRoot(folder.path().string());
  setErrorHandler(recordAndResume);

  openFile("log", 1, FileMode::append);
  writeText(1, "kept", true);
  setGraphicsMode();
  EXPECT_EQ(exitStatusOf([] { endProgram(); }), 0);
  EXPECT_FALSE(fileIsOpen(1));
  EXPECT_FALSE(host_.graphicsOpen);

  openFile("frog.bas", 1, FileMode::output);
  writeText(1, "unfinished", true);
  setTextMode();
  EXPECT_EQ(exitStatusOf([] { endAfterError(0); }), 0);
  EXPECT_FALSE(fileIsOpen(1));

  EXPECT_EQ(folder.names(), std::vector<std::string>{"LOG"});
}

}  // namespace
