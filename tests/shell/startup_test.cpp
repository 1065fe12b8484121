// The program's start-up stages, their error handler and the exit screen, run whole.
#include <gtest/gtest.h>

#include <cstdint>

#include "files/filed_grid.h"
#include "panels/side_panel.h"
#include "panels/text_store.h"
#include "platform/display/display.h"
#include "platform/errors/errors.h"
#include "platform/files/files.h"
#include "platform/keyboard/keyboard.h"
#include "shell/palette_file.h"
#include "shell/startup.h"
#include "sprite/edit_screen.h"
#include "sprite/editor_state.h"
#include "sprite/undo_history.h"
#include "support/headless_test.h"
#include "support/program_run.h"

namespace {

using StartUp = ProgramRun;

const std::string deleteFailedText = "Error deleting PALETTE file, any key...";

// Refuses every delete, as a write-protected disk does.
int refuseRemove(FileOperation operation, std::string_view) {
  return operation == FileOperation::remove ? 75 : 0;
}

TEST_F(StartUp, ConfirmedQuitLeavesOnlyTheExitTextInTheTerminal) {
  const auto status = run(Script().key(keys::escape).key(keys::enter));
  ASSERT_EQ(status, 0);
  const auto lines = terminalLines(host_.terminal);
  ASSERT_EQ(lines.size(), 11u) << host_.terminal;
  expectExitText(lines);
  // Every line ends with a line end, and nothing follows the last one.
  EXPECT_TRUE(host_.terminal.ends_with("etc.\n\n\n"));
  EXPECT_EQ(screenMode(), ScreenMode::text);
  EXPECT_FALSE(host_.graphicsOpen);
  EXPECT_EQ(host_.terminalKeyWaits, 0);
  // The text screen holds the same lines from its top row.
  const std::string top(textScreen().begin(), textScreen().begin() + textColumns);
  EXPECT_TRUE(top.starts_with("VARNOKE version 1.00       Date last modified: 16FEB1991")) << top;
  // The palette file that the start created empty is gone again.
  EXPECT_TRUE(fileNames().empty());
}

TEST_F(StartUp, NoDisplayPrintsRequiresVgaAndTouchesNoPaletteFile) {
  struct Case {
    const char* name;
    std::optional<std::string> palette;  // PALETTE's content before the start
  };
  const Case cases[] = {
      {"no palette file", std::nullopt},
      // Read, this file would end the program with code 5.
      {"a bad palette file", "4,64\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(directory_);
    std::filesystem::create_directory(directory_);
    if (c.palette) writeFile("PALETTE", *c.palette);
    startAgain();
    host_.setDisplayAvailable(false);

    EXPECT_EQ(run(Script()), 0);
    EXPECT_EQ(host_.terminal, "Requires VGA!\n");
    EXPECT_EQ(host_.terminalClears, 0);  // no exit screen
    EXPECT_FALSE(host_.graphicsOpen);
    EXPECT_EQ(readFile("PALETTE"), c.palette);
    EXPECT_EQ(fileNames().size(), c.palette ? 1u : 0u);
  }
}

TEST_F(StartUp, ReadingMessageStandsOnTheFirstRowWhileThePaletteIsRead) {
  writeFile("PALETTE", "");
  // Stop the run at the first file operation of stage 2.
  setFileFaultHook([](FileOperation, std::string_view) -> int {
    if (startUp.stage == 2) throw ScriptEnded{};
    return 0;
  });
  EXPECT_EQ(run(Script()), std::nullopt);
  EXPECT_EQ(screenMode(), ScreenMode::graphics);
  EXPECT_EQ(screenText(1, 1, 24), "Reading PALETTE file... ");
  EXPECT_EQ(textCursor().row, 2);
  EXPECT_EQ(textCursor().column, 1);
}

TEST_F(StartUp, UndeletableEmptyPaletteFileWaitsForAKey) {
  writeFile("PALETTE", "");
  setFileFaultHook(refuseRemove);
  EXPECT_EQ(run(Script()), std::nullopt);  // the script ends in the key wait
  EXPECT_EQ(host_.beeps, 3);
  EXPECT_EQ(startUp.stage, 3);
  // The screen was cleared before the message: it stands alone on row 1.
  EXPECT_EQ(screenText(1, 1, 40), deleteFailedText + " ");
  EXPECT_EQ(textCursor().row, 2);
  EXPECT_EQ(textCursor().column, 1);
  for (int y = 8; y < screenHeight; ++y) {
    for (int x = 0; x < screenWidth; ++x) ASSERT_EQ(pixelAt(x, y), 0) << x << "," << y;
  }
}

TEST_F(StartUp, AfterTheUndeletablePaletteFileTheEditorStartsNormally) {
  writeFile("PALETTE", "");
  setFileFaultHook(refuseRemove);
  // Space answers the message; were it left for the editor it would plot a cell.
  EXPECT_EQ(run(Script().key(keys::space)), std::nullopt);
  EXPECT_EQ(host_.beeps, 3);
  EXPECT_EQ(startUp.stage, 10);
  EXPECT_EQ(editor.spriteGrid.at(0, 0), 0);
  EXPECT_EQ(sidePanel.helpPage, 1);
  EXPECT_EQ(screenText(6, 26, 14), "  Varnoke v1  ");
  EXPECT_EQ(screenText(22, 26, 14), "1of4 F1=More..");
  EXPECT_EQ(inkAttribute(6, 26, 14), 8);
  // The message is gone under the edit screen, and the empty file stays.
  EXPECT_NE(screenText(1, 1, 14), deleteFailedText.substr(0, 14));
  EXPECT_EQ(readFile("PALETTE"), "");
  EXPECT_EQ(fileNames(), std::vector<std::string>{"PALETTE"});
}

TEST_F(StartUp, OnlyAFatalEndWaitsForAKeyAtAnInteractiveTerminal) {
  struct Case {
    const char* name;
    bool display;
    const char* palette;  // nullptr: none
    Script script;
    int status;
    bool prompts;
  };
  const Case cases[] = {
      {"confirmed quit", true, nullptr, Script().key(keys::escape).key(keys::enter), 0, false},
      {"no display", false, nullptr, Script(), 0, false},
      {"bad palette file", true, "4,64\r\n", Script(), 255, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(directory_);
    std::filesystem::create_directory(directory_);
    if (c.palette) writeFile("PALETTE", c.palette);
    startAgain();
    host_.setDisplayAvailable(c.display);
    host_.setTerminalInteractive(true);

    EXPECT_EQ(run(c.script), c.status);
    EXPECT_EQ(host_.terminalKeyWaits, c.prompts ? 1 : 0);
    const bool prompted = host_.terminal.ends_with("\nHit any key to return to system\n");
    EXPECT_EQ(prompted, c.prompts) << host_.terminal;
  }
}

using ProgramState = HeadlessTest;

int cellsSeen = 0;
void countCell(int, int) { ++cellsSeen; }
ErrorAnswer resumeAll(int) { return ErrorAnswer::resume; }

// Every module back as at program start, the edit screen's observer included.
TEST_F(ProgramState, ResetLeavesEveryModuleAsAtProgramStart) {
  setGraphicsMode();
  setErrorHandler(resumeAll);
  setCurrentLine(10);
  pushKey(keys::enter);
  requestClose();
  setFileRoot("/nowhere");
  restartAt(2000);
  sidePanel.helpPage = 3;
  editor.cursorX = 5;
  editor.spriteGrid.at(1, 1) = 9;
  noteGridFiled(Selection{});  // as a save of that whole grid leaves it
  { const UndoStep step; editor.spriteGrid.at(2, 2) = 7; }
  holdUndoStep(StepHold::shiftKey);  // a step left open
  setDrawCellObserver(countCell);
  setEditTimeErrorHandler(resumeAll);
  paletteFile.hadData = true;
  startUp.stage = 4;

  resetProgramState();

  EXPECT_EQ(screenMode(), ScreenMode::none);
  EXPECT_EQ(activeErrorHandler(), nullptr);
  EXPECT_EQ(currentLine(), 0);
  EXPECT_FALSE(keyWaiting());
  EXPECT_FALSE(closeRequested());
  EXPECT_EQ(fileRoot(), ".");
  EXPECT_EQ(textStoreCursorLine(), 1);
  EXPECT_EQ(sidePanel.helpPage, 0);
  EXPECT_EQ(editor.cursorX, 0);
  EXPECT_EQ(editor.spriteGrid.at(1, 1), 0);
  EXPECT_FALSE(paletteFile.hadData);
  EXPECT_EQ(startUp.stage, 0);
  setGraphicsMode();
  cellsSeen = 0;
  setUpEditScreen();
  EXPECT_EQ(cellsSeen, 0) << "no observer";
  EXPECT_EQ(activeErrorHandler(), nullptr) << "no edit-time handler";
  EXPECT_FALSE(gridChangedSinceFiled()) << "the empty grid is the one the start has filed";
  EXPECT_EQ(undoableSteps(), 0);
  { const UndoStep step; editor.spriteGrid.at(3, 3) = 1; }
  EXPECT_EQ(undoableSteps(), 1) << "no step is left open";
}

}  // namespace
