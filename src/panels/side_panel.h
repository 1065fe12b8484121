// The side panel (text rows 6..22, columns 26..39): help pages, dialog panels and
// the quit question.
#pragma once

#include <cstdint>

#include "panels/text_store.h"

// The module's state; its default value is the state at program start.
struct SidePanelState {
  // Help pages shown since the help text was last restarted, 0..helpPages. Set to
  // helpPages, the next help page shown is page 1.
  std::int16_t helpPage = 0;
};
extern SidePanelState sidePanel;

constexpr int panelTopRow = 6;
constexpr int panelRows = panelLines;
constexpr int panelColumn = 26;
constexpr int panelWidth = panelLineLength;

void printPanel();     // the next 17 lines of the text store, in the foreground attribute
void showHelpPage();   // the next help page, in attribute 8
// Makes the next help page shown page 1, for every reader that takes the text
// store's cursor away from the help text.
void restartHelpPages();
bool confirmQuit();    // the quit panel and one answering key; true when confirmed

void resetSidePanel(); // the state at program start
