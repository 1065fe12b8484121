// The side panel: 17 lines of the text store at a time, the help pages and the
// quit question.
#include "panels/side_panel.h"

#include "panels/text_store.h"
#include "platform/display/display.h"
#include "platform/keyboard/keyboard.h"

SidePanelState sidePanel;

namespace {
constexpr int helpAttribute = 8;
}  // namespace

void printPanel() {
  for (int i = 0; i < panelRows; ++i) {
    const std::string line = readString();
    moveTextCursor(panelTopRow + i, panelColumn);
    printText(line, false);
  }
}

void showHelpPage() {
  // After page 4, or after another reader took the cursor away, start over at page 1.
  if (sidePanel.helpPage == helpPages) {
    textStore::restart();
    sidePanel.helpPage = 0;
  }
  setForeground(helpAttribute);
  printPanel();
  ++sidePanel.helpPage;
}

void restartHelpPages() { sidePanel.helpPage = helpPages; }

bool confirmQuit() {
  restartHelpPages();
  restartAt(textLabel::quitPanel);
  printPanel();
  waitForKeyPress();
  // The answering key is used up whatever it is.
  if (readKey() == keys::enter) return true;
  showHelpPage();
  return false;
}

void resetSidePanel() { sidePanel = {}; }
