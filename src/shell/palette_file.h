// The optional palette file "PALETTE", read at every start.
#pragma once

// The module's state; its default value is the state at program start.
struct PaletteFileState {
  bool found = false;    // the palette file was there at start
  bool hadData = false;  // and gave at least one pair
};
extern PaletteFileState paletteFile;

void loadPaletteFile();
void removeEmptyPaletteFile();
void resetPaletteFile();  // the state at program start
