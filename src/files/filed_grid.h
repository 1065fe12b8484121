// The grid as the last completed save or load that a file could rebuild it from
// left it, so that the program's host can tell whether the drawing holds changes
// that no file has (the web page asks before it is closed over such a drawing).
#pragma once

#include "files/save_dialog.h"

// Called once a save (F5 or F6) of `area`, or a load (F3) that placed a file's cells
// in `area`, has run to its end: every error on the way was retried until it passed,
// or abandoned the dialog before this point. The grid counts as filed only when that
// file could rebuild it, that is when every cell outside `area` is 0: loaded at its
// place onto an empty grid, the file then gives the grid as it stands. A partial save
// or a small load beside other cells leaves what was filed before.
void noteGridFiled(const Selection& area);
// True when the grid differs from what the last such save or load left.
bool gridChangedSinceFiled();

void resetFiledGrid();  // the state at program start: the empty grid of the start
