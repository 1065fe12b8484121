// The program's fixed texts: one ordered table of 213 lines with a single read
// cursor and the restart labels 1000, 1010, 1020, 2000 and 3000.
#pragma once

#include <cstdint>
#include <string>

constexpr int textStoreLines = 213;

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
