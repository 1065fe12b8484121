// The edit-time error recovery: beeps, the error panel with the code and its
// message, and the user's answer: retry, back to edit mode, or end.
#include "shell/error_recovery.h"

#include <cstdint>
#include <string>

#include "panels/exit_screen.h"
#include "panels/side_panel.h"
#include "panels/text_store.h"
#include "platform/display/display.h"
#include "platform/sound/sound.h"
#include "program/program_end.h"

namespace {

constexpr int failureBeeps = 3;
constexpr int panelAttribute = 15;
constexpr int codeRow = 17, codeColumn = 36;
constexpr int messageRow = 20, messageColumn = 26;
// The error table's last row; the lookup stops there whatever code it seeks.
constexpr const char* lastRowMessage = "Internal error";

// Reads the error table's rows from the cursor until the row for `code`, or the
// last row.
std::string lookUpMessage(int code) {
  for (;;) {
    const std::int16_t rowCode = readInteger();
    std::string message = readString();
    if (rowCode == code || message == lastRowMessage) return message;
  }
}

PanelAnswer waitForAnswer() {
  for (;;) {
    const PanelAnswer answer = panelAnswerFor(nextKey());
    if (answer != PanelAnswer::none) return answer;
  }
}

}  // namespace

void soundFailureBeeps() {
  for (int i = 0; i < failureBeeps; ++i) sound::beep();
}

PanelAnswer panelAnswerFor(const KeyCode& key) {
  if (key == keys::enter) return PanelAnswer::backToEditMode;
  if (key == keys::space) return PanelAnswer::retry;
  if (key == keys::escape) return PanelAnswer::end;
  return PanelAnswer::none;
}

ErrorAnswer editErrorHandler(int code) {
  soundFailureBeeps();
  readKey();  // a key typed ahead must not answer the panel
  restartHelpPages();
  restartAt(textLabel::errorPanel);
  setForeground(panelAttribute);
  printPanel();
  moveTextCursor(codeRow, codeColumn);
  printNumber(code, false);
  const std::string message = lookUpMessage(code);
  moveTextCursor(messageRow, messageColumn);
  printText(message, true);

  switch (waitForAnswer()) {
    case PanelAnswer::backToEditMode:
      throw BackToEditMode{};
    case PanelAnswer::retry:
      showHelpPage();
      // The dialog that goes on after the retried step reads its own texts and so
      // moves the read cursor off the help text. Counting the pages afresh makes
      // the help page shown when it returns page 1 again, not the lines that
      // follow the dialog's.
      restartHelpPages();
      return ErrorAnswer::retry;
    case PanelAnswer::end:
    case PanelAnswer::none:
      break;
  }
  showExitScreen();
  endProgram();
}
