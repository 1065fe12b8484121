// The optional palette file "PALETTE": pairs of attribute and colour applied over
// the default palette at every start; an empty file is removed again.
#include "shell/palette_file.h"

#include <cstdint>

#include "platform/display/display.h"
#include "platform/files/files.h"

PaletteFileState paletteFile;

namespace {
constexpr int paletteFileNumber = 1;
}

void loadPaletteFile() {
  // Opening for appending creates a missing file empty and leaves an existing one
  // as it is, so the read below always finds a file.
  openFile("PALETTE", paletteFileNumber, FileMode::append);
  closeFile(paletteFileNumber);

  openFile("PALETTE", paletteFileNumber, FileMode::input);
  paletteFile.hadData = false;
  while (!endOfFile(paletteFileNumber)) {
    // Set before the pair is read: a file holding an incomplete pair is not empty
    // and is never deleted; it fails on the read instead.
    paletteFile.hadData = true;
    const std::int32_t attribute = inputNumber(paletteFileNumber, 16);
    const std::int32_t colour = inputNumber(paletteFileNumber, 32);
    setPaletteEntry(static_cast<int>(attribute), colour);
  }
  closeFile(paletteFileNumber);
}

void removeEmptyPaletteFile() {
  // Names match without regard to case: this is the file loadPaletteFile created.
  if (!paletteFile.hadData) deleteFile("palette");
}

void resetPaletteFile() { paletteFile = {}; }
