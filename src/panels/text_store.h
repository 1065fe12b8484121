// The program's fixed texts: one ordered table of 213 lines with a single read
// cursor and the restart labels 1000, 1010, 1020, 2000 and 3000.
#pragma once

#include <cstdint>
#include <string>

// Every help page and dialog panel is one side panel's worth of lines, each line as
// long as the panel is wide.
constexpr int panelLines = 17;
constexpr int panelLineLength = 14;
constexpr int helpPages = 4;
constexpr int mergeHeaderLines = 11;
constexpr int errorTableRows = 20;  // a code and its message each
constexpr int exitTextLines = 11;

// The table's blocks in their order, each named by its first line.
namespace textLine {
constexpr int helpPage1 = 1;                                      // then pages 2 to 4
constexpr int savePanel1 = helpPage1 + helpPages * panelLines;    // the area selection
constexpr int savePanel2 = savePanel1 + panelLines;               // the format choice
constexpr int mergeHeader = savePanel2 + panelLines;
constexpr int mergeClosing = mergeHeader + mergeHeaderLines;      // one line
constexpr int loadPanel = mergeClosing + 1;
constexpr int placementPanel = loadPanel + panelLines;
constexpr int quitPanel = placementPanel + panelLines;
constexpr int errorPanel = quitPanel + panelLines;
constexpr int errorTable = errorPanel + panelLines;
constexpr int exitText = errorTable + errorTableRows;
}  // namespace textLine
constexpr int textStoreLines = textLine::exitText + exitTextLines - 1;

// The restart labels, each on the first line of the blocks its readers take in turn.
namespace textLabel {
constexpr int savePanels = 1000;  // save panels 1 and 2, the merge file's header and closing line
constexpr int loadPanels = 1010;  // the load and placement panels
constexpr int quitPanel = 1020;
constexpr int errorPanel = 2000;  // the error panel, then the error table
constexpr int exitText = 3000;
}  // namespace textLabel

namespace textStore {
void restart();                 // cursor on the first item of line 1
}  // namespace textStore
void restartAt(int label);      // cursor on the first item of the labelled line
std::string readString();       // the text item under the cursor; advances
std::int16_t readInteger();     // the integer item under the cursor; advances
// Error 4 when no item is left (the cursor then does not move).

// Cursor on the first item of table line `line` (1..213): lets a dialog take its
// own texts again after an error retry moved the cursor away.
void seekLine(int line);

// The cursor, for tests: the table line (1..214) and the item within it.
int textStoreCursorLine();
int textStoreCursorItem();

// The state at program start: the cursor on line 1.
void resetTextStore();
