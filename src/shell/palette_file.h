// The optional palette file "PALETTE", read at every start.
#pragma once

// The module's state; its default value is the state at program start.
struct PaletteFileState {
  bool hadData = false;  // the palette file gave at least one pair
};
extern PaletteFileState paletteFile;

void loadPaletteFile();
void removeEmptyPaletteFile();
void resetPaletteFile();  // the state at program start
