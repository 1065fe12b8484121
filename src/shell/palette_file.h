// The optional palette file "PALETTE", read at every start.
#pragma once

extern bool paletteHadData;

void loadPaletteFile();
void removeEmptyPaletteFile();
