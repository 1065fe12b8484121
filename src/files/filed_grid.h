// The grid as the last completed save or load left it, so that the program's host
// can tell whether the drawing holds changes that no file has (the web page asks
// before it is closed over such a drawing).
#pragma once

// Called once a save (F5 or F6) or a load (F3) has run to its end: every error on
// the way was retried until it passed, or abandoned the dialog before this point.
void noteGridFiled();
// True when the grid differs from what the last completed save or load left.
bool gridChangedSinceFiled();

void resetFiledGrid();  // the state at program start: the empty grid of the start
