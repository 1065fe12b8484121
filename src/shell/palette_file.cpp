// The optional palette file "PALETTE": pairs of attribute and colour applied over
// the default palette at every start; an empty file is removed again. Nothing is
// ever created or written here: without the file the directory stays as it was.
#include "shell/palette_file.h"

#include <cstdint>

#include "platform/display/display.h"
#include "platform/files/files.h"

PaletteFileState paletteFile;

namespace {
constexpr int paletteFileNumber = 1;
}

void loadPaletteFile() {
  paletteFile.hadData = false;
  // Without the file there is nothing to read: it is not created, so that a link
  // under the name, pointing anywhere, is never followed to create a file.
  paletteFile.found = fileExists("PALETTE");
  if (!paletteFile.found) return;
  openFile("PALETTE", paletteFileNumber, FileMode::input);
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
  // Names match without regard to case: this is the file loadPaletteFile read.
  if (paletteFile.found && !paletteFile.hadData) deleteFile("palette");
}

void resetPaletteFile() { paletteFile = {}; }
