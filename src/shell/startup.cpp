// The program's entry: the start-up stages and their error handler, and the edit-loop
// driver.
#include "shell/startup.h"

#include <string>

#include "editor/edit_loop.h"
#include "editor/pointer_actions.h"
#include "files/filed_grid.h"
#include "panels/exit_screen.h"
#include "panels/side_panel.h"
#include "panels/text_store.h"
#include "platform/display/display.h"
#include "platform/errors/errors.h"
#include "platform/files/files.h"
#include "platform/host/host.h"
#include "platform/keyboard/keyboard.h"
#include "platform/pointer/pointer.h"
#include "program/input_line.h"
#include "program/program_end.h"
#include "shell/error_recovery.h"
#include "shell/palette_file.h"
#include "sprite/edit_screen.h"
#include "sprite/editor_state.h"
#include "sprite/undo_history.h"

StartUpState startUp;

namespace {

// The stages; the fatal report names the stage in force as its line.
constexpr int stageGraphics = 1;
constexpr int stageReadPalette = 2;
constexpr int stageDeletePalette = 3;
constexpr int stageClear = 4;
constexpr int stageEditing = 10;

// The fatal report of the start-up handler names the stage the handler runs in.
constexpr int handlerLine = stageEditing;

constexpr const char* readingPaletteText = "Reading PALETTE file...";
constexpr const char* requiresVgaText = "Requires VGA!";
constexpr const char* deleteFailedText = "Error deleting PALETTE file, any key...";

void enterStage(int stage) {
  startUp.stage = stage;
  setCurrentLine(stage);
}

// Stage 10 to the end of the run. Going back to edit mode unwinds to here and
// nowhere else; the file the abandoned save or load had open is closed without
// finishing it, so that what was on disk stays and the next open finds number 1
// free.
[[noreturn]] void runEditor() {
  for (;;) {
    try {
      setUpEditScreen();
      runEditLoop();
    } catch (const BackToEditMode&) {
      abandonOpenFiles();
    }
  }
}

}  // namespace

StartUpAnswer startUpAnswerFor(int stage, int code) {
  // The display raises illegalFunctionCall for a display without the 256-colour screen.
  if (stage == stageGraphics && code == errorCodes::illegalFunctionCall) return StartUpAnswer::requiresVga;
  if (stage == stageDeletePalette) return StartUpAnswer::skipFailedDelete;
  return StartUpAnswer::fatal;
}

ErrorAnswer startUpErrorHandler(int code) {
  switch (startUpAnswerFor(startUp.stage, code)) {
    case StartUpAnswer::requiresVga:
      // No screen was opened: the message goes to the screen the program found.
      platform::host().writeText(std::string(requiresVgaText) + "\n");
      endProgram();
    case StartUpAnswer::skipFailedDelete:
      soundFailureBeeps();
      clearScreen();
      printText(deleteFailedText, true);
      nextKey();
      return ErrorAnswer::resume;
    case StartUpAnswer::fatal:
      break;
  }
  showExitScreen();
  printText("", true);
  fatalError(code, handlerLine);
}

int runProgram() {
  installFatalErrorReport();
  setEditTimeErrorHandler(editErrorHandler);
  // What saves of earlier runs left when they were killed.
  removeStaleTemporaries();
  try {
    setErrorHandler(startUpErrorHandler);
    enterStage(stageGraphics);
    setGraphicsMode();
    enterStage(stageReadPalette);
    printText(readingPaletteText, true);
    loadPaletteFile();
    enterStage(stageDeletePalette);
    removeEmptyPaletteFile();
    enterStage(stageClear);
    clearScreen();
    enterStage(stageEditing);
    runEditor();
  } catch (const ProgramEnd& end) {
    return end.status;
  }
}

void resetProgramState() {
  // Every module with state, layer by layer from the bottom; each is one value.
  resetErrors();
  resetDisplay();
  resetKeyboard();
  resetPointer();
  resetFileServices();
  resetLineInput();
  resetTextStore();
  resetSidePanel();
  resetEditorState();
  resetEditScreen();
  resetPointerActions();
  resetUndoHistory();
  resetFiledGrid();
  resetPaletteFile();
  startUp = {};
}
